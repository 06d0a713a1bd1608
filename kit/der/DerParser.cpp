// Parsing one BER element into a node. Every read is checked against the octets the element may
// use: the whole buffer for the outermost element, the declared content for a child of a
// definite-length parent, what is left of the buffer inside an indefinite-length parent.
#include <climits>

#include "DerOctets.h"
#include "KXDER.h"
#include "KXUtils.h"

namespace kx {

namespace {

constexpr char sValueTooLong[] = "Value too long";
constexpr char sParsedCount[] = "Error: parsed %d of %d bytes";
constexpr char sUnexpectedEnd[] = "Unexpected end of data";
constexpr char sTagTooLarge[] = "Tag number too large";
constexpr char sLengthTooLarge[] = "Length too large";
constexpr char sDisguisedEndOfContents[] = "End-of-contents written in a longer form";

constexpr int32_t MaxLengthOctets = 4;

// A read position that refuses to move past the octets it was given.
class TDerReader {
public:
    TDerReader(const uint8_t* Data, uint32_t Available) : FData(Data), FAvailable(Available) {}

    uint32_t Position() const { return FPosition; }
    uint32_t Remaining() const { return FAvailable - FPosition; }
    const uint8_t* Current() const { return FData + FPosition; }

    void Require(uint32_t Count) const {
        if (Remaining() < Count) throw EASN1Error(sUnexpectedEnd);
    }
    uint8_t ReadOctet() {
        Require(1);
        return FData[FPosition++];
    }
    void Skip(uint32_t Count) {
        Require(Count);
        FPosition += Count;
    }
    bool AtEndOfContents() const {
        Require(2);
        return FData[FPosition] == 0 && FData[FPosition + 1] == 0;
    }

private:
    const uint8_t* FData;
    uint32_t FAvailable;
    uint32_t FPosition = 0;
};

int32_t ReadTagNumber(TDerReader& Reader, uint8_t FirstOctet) {
    uint32_t tag = FirstOctet & HighTagNumber;
    if (tag != HighTagNumber) return static_cast<int32_t>(tag);
    tag = 0;
    uint8_t octet;
    do {
        octet = Reader.ReadOctet();
        // The tag field is a signed 32-bit number: refuse the group that would overflow it.
        if (tag > (INT32_MAX >> 7)) throw EASN1Error(sTagTooLarge);
        tag = (tag << 7) | (octet & GroupBits);
    } while (octet & MoreOctetsBit);
    return static_cast<int32_t>(tag);
}

// The content length, or -1 for an indefinite length.
int32_t ReadLength(TDerReader& Reader) {
    const uint8_t first = Reader.ReadOctet();
    if (first < IndefiniteLength) return first;
    if (first == IndefiniteLength) return -1;
    const int32_t count = first & LengthCountBits;
    if (count > MaxLengthOctets) throw EASN1Error(sValueTooLong);
    uint32_t length = 0;
    for (int32_t i = 0; i < count; ++i) length = (length << 8) | Reader.ReadOctet();
    // With its top bit set a four-octet length would turn negative in the stored length.
    if (length > static_cast<uint32_t>(INT32_MAX)) throw EASN1Error(sLengthTooLarge);
    return static_cast<int32_t>(length);
}

// Offset of the first pair of zero octets from the reader's position on.
uint32_t FindEndOfContents(const TDerReader& Reader) {
    const uint8_t* data = Reader.Current();
    const uint32_t remaining = Reader.Remaining();
    for (uint32_t i = 0; i + 1 < remaining; ++i)
        if (data[i] == 0 && data[i + 1] == 0) return i;
    throw EASN1Error(sUnexpectedEnd);
}

// Whether the writer emits Node as the two zero octets that end an indefinite-length content.
bool WrittenAsEndOfContents(const TDerNode& Node) {
    return Node.GetTagClass() == DerClassUniversal && Node.GetTag() == DerTagEndOfContents &&
           !Node.GetConstructedForm() && !Node.GetUnlimited() && Node.GetChildCount() == 0 && Node.GetTagLength() == 0;
}

}  // namespace

int32_t TDerNode::ParseElement(const uint8_t* Data, uint32_t Available, int32_t Level) {
    ReleaseContent();
    TDerReader reader(Data, Available);
    const uint8_t identifier = reader.ReadOctet();
    FTagClass = identifier >> TagClassShift;
    FConstructedForm = (identifier & ConstructedBit) != 0;
    FTag = ReadTagNumber(reader, identifier);
    FTagLength = ReadLength(reader);

    if (FConstructedForm && FTagLength == -1) {
        while (!reader.AtEndOfContents()) {
            TDerNode* child = AppendChild(Level);
            reader.Skip(child->ParseElement(reader.Current(), reader.Remaining(), Level + 1));
            // An empty element of class 0 and tag 0 in a longer form (00 81 00, 1F 00 00) would be written
            // back as 00 00 and end this content early: the tree would not read again from its own writing.
            if (WrittenAsEndOfContents(*child)) throw EASN1Error(sDisguisedEndOfContents);
        }
        reader.Skip(2);
    } else if (FConstructedForm) {
        reader.Require(static_cast<uint32_t>(FTagLength));
        const uint32_t end = reader.Position() + static_cast<uint32_t>(FTagLength);
        // A child may use only what is left of its parent's declared content.
        while (reader.Position() < end) {
            TDerNode* child = AppendChild(Level);
            reader.Skip(child->ParseElement(reader.Current(), end - reader.Position(), Level + 1));
        }
        // Children read from a non-shortest length or tag form are written back shorter: the stored
        // length is the one the writer emits, not the declared one.
        FTagLength = ContentLength();
    } else if (FTagLength == -1) {
        const uint32_t length = FindEndOfContents(reader);
        StoreData(reader.Current(), static_cast<int32_t>(length));
        reader.Skip(length + 2);
    } else {
        reader.Require(static_cast<uint32_t>(FTagLength));
        StoreData(reader.Current(), FTagLength);
        reader.Skip(static_cast<uint32_t>(FTagLength));
    }
    return static_cast<int32_t>(reader.Position());
}

int32_t TDerNode::ParseTree(const uint8_t* Data, uint32_t Available) {
    int32_t consumed;
    try {
        consumed = ParseElement(Data, Available, GetLevel());
    } catch (...) {
        AncestorsChanged();
        throw;
    }
    AncestorsChanged();
    return consumed;
}

int32_t TDerNode::ParseWhole(const uint8_t* Data, int32_t Size) {
    const int32_t consumed = ParseTree(Data, Data && Size > 0 ? static_cast<uint32_t>(Size) : 0);
    if (consumed != Size) throw EASN1Error(vcl::Format(sParsedCount, {consumed, Size}));
    return consumed;
}

int32_t TDerNode::LoadFromBuffer(const void* Buffer, int32_t Size) {
    const auto* data = static_cast<const uint8_t*>(Buffer);
    if (Size > 0 || !data) return ParseWhole(data, Size);
    // The caller vouches for one complete element and gives no bound to hold it to.
    return ParseTree(data, INT32_MAX);
}

void TDerNode::LoadFromStream(TStream* Stream) {
    vcl::TMemoryStream memory;
    memory.LoadFromStream(Stream);
    ParseWhole(memory.GetMemory(), static_cast<int32_t>(memory.GetSize()));
}

void TDerNode::LoadFromFile(const String& FileName) {
    vcl::TMemoryStream memory;
    memory.LoadFromFile(FileName);
    ParseWhole(memory.GetMemory(), static_cast<int32_t>(memory.GetSize()));
}

void TDerNode::SetDERCode(const String& HexStr) {
    const String octets = HexStrToStr(HexStr);  // a text that is not hex fails before any parsing
    ParseWhole(reinterpret_cast<const uint8_t*>(octets.data()), static_cast<int32_t>(octets.size()));
}

}  // namespace kx
