/*
 * Logs the data module's components by attaching handlers through run-time type information, by
 * property name. A table gives each event a call shape; Handler turns an entry into a callable of
 * the matching event type wrapped in std::any, and AttachEvents sets or clears it on every
 * component that has that event. The ordinary group is attached at construction, the frequent
 * group follows the checkbox, and the destructor clears both. Every line goes through LogLine,
 * which hands the append to the page's thread.
 */
#include "LogPage.h"

#include <QCoreApplication>

#include "DemoText.h"
#include "KXSymmCryptography.h"
#include "PrimeGenerator.h"
#include "TypInfo.h"
#include "fmain.h"
#include "ui_LogPage.h"

namespace demo {

// How an event is called, which decides the handler that logs it.
enum class TEventShape { Notify, Block, ValidateKey, Sign, Verify, ChangeOID, Prime };

// The logged events. A line is "<short name of the sender>: <text>", the text being the event's
// name without "On" unless given; a changed identifier is followed by the sender's new one; a
// prime line is the text followed by the number, without the sender's name. Frequent events are
// logged only while "Log block events" is checked.
struct TLoggedEvent {
    // Looked up as a property on every component; without Text the line's text is this name minus
    // its first two characters.
    const char* Name;
    TEventShape Shape;
    // AttachEvents takes one value at a time: the five true entries follow the checkbox, the other
    // twenty-seven stay attached.
    bool Frequent = false;
    // For ChangeOID and Prime this is a prefix, to which the identifier or the prime's hex is
    // appended.
    const char* Text = nullptr;
};

namespace {

const TLoggedEvent kLoggedEvents[] = {
    {"OnBeforeEncrypt", TEventShape::Notify},      {"OnAfterEncrypt", TEventShape::Notify},
    {"OnBeforeDecrypt", TEventShape::Notify},      {"OnAfterDecrypt", TEventShape::Notify},
    {"OnBeforeEncryptBlock", TEventShape::Block, true},  {"OnAfterEncryptBlock", TEventShape::Block, true},
    {"OnBeforeDecryptBlock", TEventShape::Block, true},  {"OnAfterDecryptBlock", TEventShape::Block, true},
    {"OnBeforeGenKeys", TEventShape::Notify},      {"OnAfterGenKeys", TEventShape::Notify},
    {"OnBeforeLoadKeys", TEventShape::Notify},     {"OnAfterLoadKeys", TEventShape::Notify},
    {"OnBeforeSaveKeys", TEventShape::Notify},     {"OnAfterSaveKeys", TEventShape::Notify},
    {"OnChangeKey", TEventShape::Notify},          {"OnChangeInitVector", TEventShape::Notify},
    {"OnPostValidateKey", TEventShape::ValidateKey},
    {"OnBeforeCalcDigest", TEventShape::Notify},   {"OnAfterCalcDigest", TEventShape::Notify},
    {"OnBeforeEncode", TEventShape::Notify},       {"OnAfterEncode", TEventShape::Notify},
    {"OnBeforeDecode", TEventShape::Notify},       {"OnAfterDecode", TEventShape::Notify},
    {"OnBeforeSign", TEventShape::Sign, false, "beforeSign"},
    {"OnAfterSign", TEventShape::Sign},
    {"OnBeforeVerify", TEventShape::Verify},       {"OnAfterVerify", TEventShape::Verify},
    {"OnChangePublicKey", TEventShape::Notify, false, "public key changed"},
    {"OnChangePrivateKey", TEventShape::Notify, false, "private key changed"},
    {"OnChangeOID", TEventShape::ChangeOID, false, "object ID changed: "},
    {"OnTryRandomPrime", TEventShape::Prime, true, "Check random is prime: "},
    {"OnAfterGenPrime", TEventShape::Prime, false, "Found prime: "},
};

}  // namespace

// The memo drops its oldest lines once MaxLogLines blocks are reached; only the ordinary group is
// attached here.
TLogPage::TLogPage(TForm1& Form) : ui(std::make_unique<Ui::TabSheet3>()), FForm(Form), FData(Form.Data()) {
    ui->setupUi(this);
    UseFixedPitch(ui->MemoLog);
    ui->MemoLog->setMaximumBlockCount(MaxLogLines);
    FForm.OnClick(ui->tbClearLog, [this] { tbClearLogClick(); });
    FForm.OnClick(ui->cbLogBlocks, [this] { cbLogBlocksClick(); });
    AttachEvents(false, true);
}

// Both groups are cleared whatever the checkbox shows, since every handler captures this and must
// not outlive the page.
TLogPage::~TLogPage() {
    AttachEvents(false, false);
    AttachEvents(true, false);
}

void TLogPage::tbClearLogClick() { ui->MemoLog->clear(); }

// Only the frequent group changes; unchecking clears the same properties that checking set.
void TLogPage::cbLogBlocksClick() { AttachEvents(true, ui->cbLogBlocks->isChecked()); }

// A null Sender, or one that is not a TComponent, leaves the name empty, giving ": text".
void TLogPage::LogEvent(vcl::TObject* Sender, const vcl::String& EventText) {
    auto* component = dynamic_cast<vcl::TComponent*>(Sender);
    LogLine((component != nullptr ? ShortName(component) : String()) + ": " + EventText);
}

// Line is converted first so the lambda holds its own QString, independent of the caller's string
// when the append runs later.
void TLogPage::LogLine(const vcl::String& Line) {
    const QString line = ToQ(Line);
    // Events of a key generation arrive on its worker thread; the memo is written on the window's.
    QMetaObject::invokeMethod(this, [this, line] { ui->MemoLog->appendPlainText(line); });
}

void TLogPage::AttachEvents(bool Frequent, bool Attach) {
    for (const TLoggedEvent& event : kLoggedEvents) {
        if (event.Frequent != Frequent) continue;
        for (int i = 0; i < FData.GetComponentCount(); ++i) {
            vcl::TComponent* component = FData.GetComponent(i);
            const vcl::TPropInfo* prop = vcl::GetPropInfo(component, event.Name);
            if (prop == nullptr || prop->Kind != vcl::pkEvent) continue;
            if (Attach)
                prop->SetEvent(component, Handler(event));
            else
                prop->ClearEvent(component);
        }
    }
}

// "OnAfterEncrypt" gives "AfterEncrypt", while "OnBeforeSign" uses its own "beforeSign". Most
// shapes ignore every argument but Sender.
std::any TLogPage::Handler(const TLoggedEvent& Event) {
    const String text = Event.Text != nullptr ? String(Event.Text) : String(Event.Name).substr(2);
    switch (Event.Shape) {
        case TEventShape::Notify:
            return vcl::TNotifyEvent([this, text](vcl::TObject* Sender) { LogEvent(Sender, text); });
        case TEventShape::Block:
            return kx::TCipherBlockEvent([this, text](vcl::TObject* Sender, void*, uint64_t, uint32_t) {
                LogEvent(Sender, text);
                // Long runs on the window's thread keep the window responsive.
                QCoreApplication::processEvents();
            });
        case TEventShape::ValidateKey:
            // The bool& is not written, so the flag keeps whatever value the component passed in.
            return kx::TValidateKeyEvent(
                [this, text](vcl::TObject* Sender, const void*, int32_t, bool&) { LogEvent(Sender, text); });
        case TEventShape::Sign:
            return kx::TSignEvent([this, text](vcl::TObject* Sender, const void*, uint32_t) { LogEvent(Sender, text); });
        case TEventShape::Verify:
            return kx::TVerifyEvent([this, text](vcl::TObject* Sender, const void*, uint32_t, const void*, uint32_t) {
                LogEvent(Sender, text);
            });
        case TEventShape::ChangeOID:
            // The identifier is read when the event fires, so the line shows the new one; a sender
            // that is not a TKX_Component gets the prefix alone.
            return vcl::TNotifyEvent([this, text](vcl::TObject* Sender) {
                auto* component = dynamic_cast<kx::TKX_Component*>(Sender);
                LogEvent(Sender, text + (component != nullptr ? component->GetObjectID() : String()));
            });
        case TEventShape::Prime:
            // The sender is ignored: the line is the prefix and the prime in hex, sent straight to
            // LogLine.
            return kx::TGenPrimeNotifyEvent([this, text](vcl::TObject*, kx::GiantInt Prime) {
                String hex;
                kx::GiantIntToHex(Prime, true, hex);
                LogLine(text + hex);
            });
    }
    return {};
}

}  // namespace demo
