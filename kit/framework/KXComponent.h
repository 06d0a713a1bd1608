// The root of every component of the kit: About information, object identifier, error raising.
#pragma once

#include <initializer_list>
#include <memory>

#include "Classes.h"
#include "SysUtils.h"

namespace kx {

using vcl::String;
using vcl::TComponent;
using vcl::TNotifyEvent;
using vcl::TObject;

// Raised by the components' checks, through TKX_Component::Error.
class ErrorCipher : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

inline constexpr char sTitle[] = "About Cryptography Components";
inline constexpr char sVersion[] = "1.3";
inline constexpr char sPeriod[] = "2001-2002";
inline constexpr char sCompanyName[] = "KX Cryptography Kit";
inline constexpr char sURL[] = "https://kxkit.example";
inline constexpr char sEMail[] = "support@kxkit.example";

// Descriptive texts shown by the About dialog; none of them is stored in form files.
class TKX_AboutInfo : public vcl::TPersistent {
public:
    VCL_DECLARE_CLASS(TKX_AboutInfo)
    TKX_AboutInfo();

    const String& GetTitle() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    const String& GetCompanyName() const { return FCompanyName; }
    void SetCompanyName(const String& Value) { FCompanyName = Value; }
    const String& GetProductName() const { return FProductName; }
    void SetProductName(const String& Value) { FProductName = Value; }
    const String& GetVersion() const { return FVersion; }
    void SetVersion(const String& Value) { FVersion = Value; }
    const String& GetPeriod() const { return FPeriod; }
    void SetPeriod(const String& Value) { FPeriod = Value; }
    const String& GetURL() const { return FURL; }
    void SetURL(const String& Value) { FURL = Value; }
    const String& GetEMail() const { return FEMail; }
    void SetEMail(const String& Value) { FEMail = Value; }

private:
    String FTitle, FCompanyName, FProductName, FVersion, FPeriod, FURL, FEMail;
};

class TKX_Component : public TComponent {
public:
    VCL_DECLARE_CLASS(TKX_Component)
    explicit TKX_Component(TComponent* AOwner);

    TKX_AboutInfo* GetAbout() const { return FAbout.get(); }
    const String& GetObjectID() const { return FObjectID; }
    // Stores a different text (case-sensitive comparison) and calls ChangeObjectID; no validation.
    void SetObjectID(const String& Value);
    const TNotifyEvent& GetOnChangeOID() const { return FOnChangeOID; }
    void SetOnChangeOID(const TNotifyEvent& Value) { FOnChangeOID = Value; }

    // Raises ErrorCipher with Msg formatted with Args.
    [[noreturn]] void Error(const String& Msg, std::initializer_list<vcl::TVarRec> Args = {}) const;
    // Announces a new identifier: fires OnChangeOID.
    virtual void ChangeObjectID();

protected:
    // For constructors: stores an identifier without announcing a change.
    void StoreObjectID(const String& Value) { FObjectID = Value; }
    // Fires a notify event with this component as sender, when it is assigned.
    void Fire(const TNotifyEvent& Event) {
        if (Event) Event(this);
    }

private:
    std::unique_ptr<TKX_AboutInfo> FAbout;
    String FObjectID;
    TNotifyEvent FOnChangeOID;
};

}  // namespace kx
