// Writing a node: identifier, shortest definite length (or the indefinite form for an unlimited
// node), content; and the content lengths that the writer emits.
#include "DerOctets.h"
#include "KXDER.h"
#include "KXUtils.h"

namespace kx {

namespace {

// Base-128 groups of a tag number of 31 or more; a negative tag counts as its 32-bit pattern.
int32_t TagGroupCount(uint32_t Tag) {
    // Example: tag 200 gives 200 >> 7 = 1, so two groups, and then 0 stops the loop.
    int32_t groups = 1;
    while (Tag >>= 7) ++groups;
    return groups;
}

int32_t IdentifierOctets(int32_t Tag) {
    const auto tag = static_cast<uint32_t>(Tag);
    // A tag below HighTagNumber fits in the identifier octet itself. A larger one takes that octet
    // plus one octet per base-128 group.
    return tag < HighTagNumber ? 1 : 1 + TagGroupCount(tag);
}

// Octets after the first length octet for a definite length of 128 or more.
int32_t LongLengthOctets(uint32_t Length) {
    int32_t count = 1;
    while (count < 4 && (Length >> (8 * count)) != 0) ++count;
    return count;
}

int32_t LengthOctets(int32_t Length) {
    return Length < ShortLengthLimit ? 1 : 1 + LongLengthOctets(static_cast<uint32_t>(Length));
}

void AppendLength(std::vector<uint8_t>& Out, int32_t Length) {
    if (Length < ShortLengthLimit) {
        Out.push_back(static_cast<uint8_t>(Length));
        return;
    }
    const auto length = static_cast<uint32_t>(Length);
    const int32_t count = LongLengthOctets(length);
    // The first octet holds the octet count. The length follows most significant octet first, so
    // 300 is written as 01 2C after it.
    Out.push_back(static_cast<uint8_t>(LongLengthBit | count));
    for (int32_t i = count - 1; i >= 0; --i) Out.push_back(static_cast<uint8_t>(length >> (8 * i)));
}

}  // namespace

int32_t TDerNode::ContentLength() const {
    // A leaf's content is its data octets alone.
    if (FChildren.empty()) return FDataByteLen;
    int32_t total = 0;
    for (const TDerNode* child : FChildren) {
        total += IdentifierOctets(child->FTag);
        // A child's definite length comes from its stored length (GetTagLength), while an
        // indefinite child is summed from its own content, recursively.
        if (child->GetUnlimited())
            total += 1 + child->ContentLength() + 2;  // 80h, content, end-of-contents
        else {
            const int32_t length = child->GetTagLength();
            total += LengthOctets(length) + length;
        }
    }
    return total;
}

void TDerNode::AppendEncoding(std::vector<uint8_t>& Out) const {
    // The constructed bit is set for any node with children, and also for a childless node marked
    // constructed, as an empty SEQUENCE is.
    const bool constructed = !FChildren.empty() || FConstructedForm;
    const auto tag = static_cast<uint32_t>(FTag);
    const auto classBits = static_cast<uint8_t>((FTagClass & 3) << TagClassShift);
    Out.push_back(static_cast<uint8_t>(classBits | (constructed ? ConstructedBit : 0) |
                                       (tag < HighTagNumber ? tag : HighTagNumber)));
    // High tag numbers follow as base-128 groups, most significant first, each but the last with
    // MoreOctetsBit. For 200 the groups are 1 and 72.
    if (tag >= HighTagNumber)
        for (int32_t group = TagGroupCount(tag) - 1; group >= 0; --group)
            Out.push_back(static_cast<uint8_t>(((tag >> (7 * group)) & GroupBits) | (group ? MoreOctetsBit : 0)));

    // The emitted length is the stored one, so it must already match the content that follows.
    if (GetUnlimited())
        Out.push_back(IndefiniteLength);
    else
        AppendLength(Out, GetTagLength());

    if (FChildren.empty())
        Out.insert(Out.end(), FData.begin(), FData.end());
    else
        for (const TDerNode* child : FChildren) child->AppendEncoding(Out);

    // Two zero octets, the end-of-contents element, close an indefinite-length node after its
    // children.
    if (GetUnlimited()) Out.insert(Out.end(), {0, 0});
}

std::vector<uint8_t> TDerNode::Encode() const {
    std::vector<uint8_t> octets;
    AppendEncoding(octets);
    return octets;
}

void TDerNode::SaveToStream(TStream* Stream) const {
    const std::vector<uint8_t> octets = Encode();
    Stream->WriteBuffer(octets.data(), static_cast<int32_t>(octets.size()));
}

void TDerNode::SaveToFile(const String& FileName) const {
    // The whole encoding is built in memory first, so the file is created only once encoding has
    // finished.
    const std::vector<uint8_t> octets = Encode();
    vcl::TFileStream file(FileName, vcl::fmCreate);
    file.WriteBuffer(octets.data(), static_cast<int32_t>(octets.size()));
}

String TDerNode::GetDERCode() const {
    const std::vector<uint8_t> octets = Encode();
    return BytesToHexStr(octets.data(), static_cast<int32_t>(octets.size()));
}

}  // namespace kx
