// PEM armour and the file functions: line shape, titles, tolerated and refused text, files, and
// agreement with OpenSSL's PEM reader.
#include "TestErrors.h"
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <dirent.h>
#include <unistd.h>

#include "Base64.h"
#include "DerTestSupport.h"

using namespace kx;

namespace {

// Copies every byte the stream holds, from its start up to GetSize, whatever the current position
// is. This shows the full written text even after a save has left the position at the end.
std::string StreamText(vcl::TMemoryStream& stream) {
    const auto* text = reinterpret_cast<const char*>(stream.GetMemory());
    return std::string(text, static_cast<size_t>(stream.GetSize()));
}

// Clears first so the stream holds only the new text, then rewinds to 0 because the PEM loaders
// read from the current position (see ReadsFromTheStreamPosition).
void PutText(vcl::TMemoryStream& stream, const std::string& text) {
    stream.Clear();
    stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream.SetPosition(0);
}

// Every path handed out by Path is recorded and unlinked in TearDown, including paths never
// created, whose unlink fails unchecked; the process id in each name keeps concurrent runs apart.
class DerFiles : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& path : FPaths) ::unlink(path.c_str());
    }
    std::string Path(const std::string& name) {
        FPaths.push_back(::testing::TempDir() + "kxder_" + std::to_string(::getpid()) + "_" + name);
        return FPaths.back();
    }
    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = Path(name);
        vcl::TMemoryStream stream;
        PutText(stream, content);
        stream.SaveToFile(path);
        return path;
    }
    static std::string ReadFile(const std::string& path) {
        vcl::TMemoryStream stream;
        stream.LoadFromFile(path);
        return StreamText(stream);
    }

private:
    std::vector<std::string> FPaths;
};

// Ends its lines with CRLF. It is both the exact writer output for SetSmallVal(5), encoding
// 020105, and reader input for the load tests.
const char kCertificateLines[] = "-----BEGIN CERTIFICATE-----\r\nAgEF\r\n-----END CERTIFICATE-----\r\n";

}  // namespace

TEST(DerPem, WritesMarkerLinesAroundTheBody) {
    TDerNode node;
    node.SetSmallVal(5);
    vcl::TMemoryStream stream;
    node.SaveToPEMStream(&stream);
    EXPECT_EQ(stream.GetSize(), 0);  // no title, nothing written
    node.SetPEMTitle("CERTIFICATE");
    // The second save starts at position 0 of the still empty stream, so the compared text is this
    // save alone.
    node.SaveToPEMStream(&stream);
    EXPECT_EQ(StreamText(stream), kCertificateLines);
}

TEST(DerPem, BodyLinesAreSixtyFourCharactersWide) {
    TDerNode node;
    // Worked size: 196 hex digits are 98 octets, and tag plus one-octet length make 100. Base64
    // turns these into 4*ceil(100/3) = 136 characters, cut 64 + 64 + 8. With BEGIN and END that
    // gives the five lines checked below.
    node.SetOctVal(std::string(196, 'E'));  // 2 + 98 octets
    node.SetPEMTitle("DATA");
    vcl::TMemoryStream stream;
    node.SaveToPEMStream(&stream);
    vcl::TStringList lines;
    lines.SetText(StreamText(stream));
    ASSERT_EQ(lines.GetCount(), 5);
    EXPECT_EQ(lines.Get(1).size(), 64u);
    EXPECT_EQ(lines.Get(2).size(), 64u);
    EXPECT_EQ(lines.Get(3).size(), 8u);
    EXPECT_EQ(lines.Get(4), "-----END DATA-----");
}

// Each case starts from a node holding 0500 titled OLD, so a refused read shows what changed.
// Stray text on a marker line is tolerated, but whole lines outside the markers are refused. The
// empty-body case shows the title is already replaced when the body is refused.
TEST(DerPem, ReadsTheShapesItToleratesAndRefusesTheOthers) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
        const char* title;  // PEMTitle afterwards
        const char* der;    // the node's encoding afterwards
    } cases[] = {
        {"plain", kCertificateLines, true, "CERTIFICATE", "020105"},
        {"blank lines and a lower-case END title",
         "\r\n  \r\n-----BEGIN CERTIFICATE-----\n\n\tAg\r\n\r\nEF\n-----END certificate-----\n\n", true,
         "CERTIFICATE", "020105"},
        {"line feeds only, carriage returns only", "-----BEGIN X-----\rAgEF\r-----END X-----", true, "X",
         "020105"},
        {"text before the dashes",
         "  key: -----BEGIN RSA PUBLIC KEY-----\nAgEF\nxx -----END RSA PUBLIC KEY-----\n",
         true, "RSA PUBLIC KEY", "020105"},
        {"titles that differ", "-----BEGIN CERTIFICATE-----\nAgEF\n-----END RSA PUBLIC KEY-----\n", false,
         "OLD", "0500"},
        {"one line", "-----BEGIN CERTIFICATE-----AgEF-----END CERTIFICATE-----", false, "OLD", "0500"},
        {"nothing", "", false, "OLD", "0500"},
        {"text before the BEGIN line", "Certificate:\n" + std::string(kCertificateLines), false, "OLD",
         "0500"},
        {"text after the END line", std::string(kCertificateLines) + "trailer\n", false, "OLD", "0500"},
        {"empty body", "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n", false, "CERTIFICATE",
         "0500"},
        {"no markers at all", "first\nAgEF\nlast\n", true, "", "020105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDerNode node;
        node.SetDERCode("0500");
        node.SetPEMTitle("OLD");
        vcl::TMemoryStream stream;
        PutText(stream, c.text);
        // The return value covers a refused shape only; bad body content throws instead (see
        // BodyErrorsPropagate).
        EXPECT_EQ(node.LoadFromPEMStream(&stream), c.read);
        EXPECT_EQ(node.GetPEMTitle(), c.title);
        EXPECT_EQ(node.GetDERCode(), c.der);
    }
}

TEST(DerPem, BodyErrorsPropagate) {
    TDerNode node;
    vcl::TMemoryStream stream;
    // Header lines are not skipped: the Proc-Type line reaches the base64 decoder, whose first
    // invalid character is the '-' at 0x2d.
    PutText(stream, "-----BEGIN X-----\nProc-Type: 4,ENCRYPTED\nAgEF\n-----END X-----\n");
    EXPECT_EQ(kxtest::ErrorText<ErrorBase64>([&] { node.LoadFromPEMStream(&stream); }),
              "Invalid base64 character code: 0x2d");
    PutText(stream, "-----BEGIN X-----\nAgEFAA==\n-----END X-----\n");  // 02 01 05 00
    EXPECT_THROW(node.LoadFromPEMStream(&stream), EASN1Error);
    PutText(stream, "-----BEGIN X-----\n====\n-----END X-----\n");  // decodes to nothing
    EXPECT_THROW(node.LoadFromPEMStream(&stream), EASN1Error);
}

TEST(DerPem, ReadsFromTheStreamPosition) {
    vcl::TMemoryStream stream;
    PutText(stream, "junk that is not PEM\n" + std::string(kCertificateLines));
    // 21 is the junk line's length with its line feed, so reading starts exactly at the BEGIN
    // line. From position 0 the same text would be refused as text before the BEGIN line.
    stream.SetPosition(21);
    TDerNode node;
    EXPECT_TRUE(node.LoadFromPEMStream(&stream));
    EXPECT_EQ(node.GetDERCode(), "020105");
}

TEST(DerPem, OpenSSLReadsWhatIsWrittenAndViceVersa) {
    TDerNode node;
    // "00" plus 300 hex digits give a 151-octet INTEGER, enough for several body lines and a
    // long-form length.
    node.AddChild()->SetIntVal("00" + std::string(300, 'C'));
    node.AddChild()->SetSmallVal(65537);
    node.SetPEMTitle("RSA PUBLIC KEY");
    vcl::TMemoryStream stream;
    node.SaveToPEMStream(&stream);
    const std::string text = StreamText(stream);

    // The BIO reads text's buffer in place, so text must stay alive until BIO_free.
    BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    char *name = nullptr, *header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    ASSERT_EQ(PEM_read_bio(bio, &name, &header, &data, &length), 1);
    EXPECT_STREQ(name, "RSA PUBLIC KEY");
    // PEM_read_bio returns the decoded body octets; in hex they must equal the node's own
    // encoding.
    EXPECT_EQ(BytesToHexStr(data, static_cast<int32_t>(length)), node.GetDERCode());
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    BIO_free(bio);
}

TEST(DerPem, SystemCertificateFilesReadLikeOpenSSLReadsThem) {
    const char* folder = "/etc/ssl/certs";
    DIR* dir = opendir(folder);
    if (!dir) GTEST_SKIP() << "no " << folder;
    int checked = 0;
    // After 25 checked files, the loop still reads the remaining entries but skips each one with
    // continue. Names shorter than five characters are skipped, so the ".pem" comparison never
    // starts before the name.
    while (dirent* entry = readdir(dir)) {
        const std::string fileName = entry->d_name;
        if (checked >= 25 || fileName.size() < 5 || fileName.compare(fileName.size() - 4, 4, ".pem") != 0)
            continue;
        const std::string path = std::string(folder) + "/" + fileName;
        BIO* bio = BIO_new_file(path.c_str(), "r");
        if (!bio) continue;
        char *name = nullptr, *header = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        // Only files OpenSSL reads are compared and counted, and only the first PEM block of each.
        if (PEM_read_bio(bio, &name, &header, &data, &length) == 1) {
            SCOPED_TRACE(path);
            String title;
            EXPECT_EQ(LoadDERFromPEMFile(path, title), BytesToHexStr(data, static_cast<int32_t>(length)));
            EXPECT_EQ(title, name);
            ++checked;
        }
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
        BIO_free(bio);
    }
    closedir(dir);
    if (checked == 0) GTEST_SKIP() << "no PEM certificates in " << folder;
}

TEST_F(DerFiles, PemFilesRoundTripThroughTheModuleFunctions) {
    const std::string path = Path("key.pem");
    SaveDERToPEMFile(path, "CERTIFICATE", "020105");
    EXPECT_EQ(ReadFile(path), kCertificateLines);
    String title;
    EXPECT_EQ(LoadDERFromPEMFile(path, title), "020105");
    EXPECT_EQ(title, "CERTIFICATE");

    const std::string differing =
        WriteFile("differ.pem", "-----BEGIN CERTIFICATE-----\nAgEF\n-----END RSA PUBLIC KEY-----\n");
    // Unlike the node loader, which keeps its old title on a refused read, the module function
    // returns an empty encoding and empties the title it was given.
    title = "stale";
    EXPECT_EQ(LoadDERFromPEMFile(differing, title), "");
    EXPECT_EQ(title, "");

    // No title: the file is created empty.
    TDerNode node;
    node.SetSmallVal(1);
    const std::string untitled = WriteFile("untitled.pem", "old content");
    // The existing content is truncated even though the untitled node writes nothing.
    node.SaveToPEMFile(untitled);
    EXPECT_EQ(ReadFile(untitled), "");
}

TEST_F(DerFiles, DerFilesHoldTheWritersEncoding) {
    const std::string path = Path("value.der");
    SaveDERToFile(path, "04820002AABB");  // parsed, then written in the shortest form
    // ReadFile returns raw octets, so the expectation is converted from hex; the length 82 00 02
    // became the single octet 02.
    EXPECT_EQ(ReadFile(path), HexStrToStr("0402AABB"));
    EXPECT_EQ(LoadDERFromFile(path), "0402AABB");

    TDerNode node;
    // LoadFromFile replaces the node with the parsed element; SaveToFile then writes the edited
    // value over the same file.
    node.LoadFromFile(path);
    EXPECT_EQ(node.GetOctVal(), "AABB");
    node.SetOctVal("CC");
    node.SaveToFile(path);
    EXPECT_EQ(LoadDERFromFile(path), "0401CC");

    const std::string trailing = WriteFile("trailing.der", HexStrToStr("0401CC00"));
    // The element 04 01 CC uses three of the four octets, and the leftover octet is refused with
    // both counts in the message.
    EXPECT_EQ(kxtest::ErrorText<EASN1Error>([&] { LoadDERFromFile(trailing); }), "Error: parsed 3 of 4 bytes");
    EXPECT_THROW(LoadDERFromFile(WriteFile("empty.der", "")), EASN1Error);
    // The encoding declares two content octets but supplies one, so the parse error propagates out
    // of the save.
    EXPECT_THROW(SaveDERToFile(Path("bad.der"), "0402AA"), EASN1Error);
}

TEST_F(DerFiles, MissingOrUncreatableFilesRaiseStreamErrors) {
    TDerNode node;
    node.SetSmallVal(7);
    EXPECT_THROW(node.LoadFromFile(Path("missing.der")), vcl::EFOpenError);
    EXPECT_THROW(node.LoadFromPEMFile(Path("missing.pem")), vcl::EFOpenError);
    // The failed loads left the node's earlier value in place.
    EXPECT_EQ(node.GetDERCode(), "020107");
    EXPECT_THROW(node.SaveToFile("/nonexistent-folder/x.der"), vcl::EFCreateError);
    node.SetPEMTitle("X");
    EXPECT_THROW(node.SaveToPEMFile("/nonexistent-folder/x.pem"), vcl::EFCreateError);
}

TEST(DerStreams, LoadFromStreamReadsTheWholeStreamFromItsStart) {
    vcl::TMemoryStream stream;
    TDerNode source;
    source.AddChild()->SetOIDVal("2.5.4.3");
    source.SaveToStream(&stream);
    // SaveToStream leaves the position at the end, yet LoadFromStream still finds the element
    // because it reads from the stream's start.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    TDerNode node;
    node.LoadFromStream(&stream);
    EXPECT_EQ(node.GetChild(0)->GetOIDVal(), "2.5.4.3");
    vcl::TMemoryStream empty;
    // An empty stream holds no element, which raises EASN1Error.
    EXPECT_THROW(node.LoadFromStream(&empty), EASN1Error);
}
