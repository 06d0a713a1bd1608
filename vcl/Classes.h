// The component model: objects, persistent objects, components with owners and free notification,
// string lists and streams.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "SysUtils.h"
#include "TypInfo.h"

namespace vcl {

class TObject;
class TComponent;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// ---- TObject / TPersistent ----------------------------------------------------------------------

class TObject {
public:
    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const;
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    String ClassName() const { return ClassInfo().Name; }
    bool InheritsFrom(const TClassInfo& cls) const { return ClassInfo().InheritsFrom(cls); }
};

class TPersistent : public TObject {
public:
    VCL_DECLARE_CLASS(TPersistent)
    // Copies Source into this object; the base raises EConvertError "Cannot assign a X to a Y".
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
};

// ---- TComponent ---------------------------------------------------------------------------------

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
};
using TComponentState = uint32_t;  // a set of TComponentStateFlag

enum TOperation : uint8_t { opInsert, opRemove };

class TComponent : public TPersistent {
public:
    VCL_DECLARE_CLASS(TComponent)
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* GetOwner() const { return FOwner; }
    const String& GetName() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that a sibling already has.
    virtual void SetName(const String& NewName);

    int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* GetComponent(int Index) const;  // EListError when out of range
    int GetComponentIndex() const;              // position in the owner's list, -1 without owner
    TComponent* FindComponent(const String& AName) const;  // case-insensitive, owned ones only
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    TComponentState GetComponentState() const { return FComponentState; }
    bool HasState(TComponentStateFlag flag) const { return (FComponentState & flag) != 0; }
    void SetDesigning(bool Value, bool IncludeOwned = true);

    // Asks AComponent to tell this one, through Notification(AComponent, opRemove), when it is
    // destroyed; the link is mutual, so neither keeps a dangling pointer to the other.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Form-file reading: the reader sets the loading state, clears csReading when the whole file is
    // read and then calls Loaded, which ends the loading state; a failed read cancels both.
    void BeginLoading() { FComponentState |= csLoading | csReading; }
    void EndReading() { FComponentState &= ~csReading; }
    void CancelLoading() { FComponentState &= ~(csLoading | csReading); }
    virtual void Loaded();

    // Name of the form method bound to an event property by the form reader (empty when none).
    String GetEventHandlerName(const String& PropName) const;
    void SetEventHandlerName(const String& PropName, const String& HandlerName);

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void NotifyAll(TComponent* AComponent, TOperation Operation);
    void AddFreeNotify(TComponent* AComponent);
    void DropFreeNotify(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    String FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::vector<std::pair<String, String>> FEventHandlerNames;
    TComponentState FComponentState = 0;
};

// ---- Streams ------------------------------------------------------------------------------------

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    VCL_DECLARE_CLASS(TStream)
    // Read and Write move up to Count bytes and return how many they moved.
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    // The Buffer forms move exactly Count bytes or raise EReadError / EWriteError.
    void ReadBuffer(void* Buffer, int32_t Count);
    void WriteBuffer(const void* Buffer, int32_t Count);
    // Copies Count bytes from Source's position on; a Count of 0 copies all of Source from its start.
    int64_t CopyFrom(TStream* Source, int64_t Count);

    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
    virtual int64_t GetSize();
    virtual void SetSize(int64_t NewSize) = 0;
};

class TMemoryStream : public TStream {
public:
    VCL_DECLARE_CLASS(TMemoryStream)
    TMemoryStream() = default;

    uint8_t* GetMemory() { return FData.empty() ? nullptr : FData.data(); }
    const uint8_t* GetMemory() const { return FData.empty() ? nullptr : FData.data(); }
    int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t NewSize) override;  // keeps the position unless it is past the new end
    void Clear();

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);

private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

enum : uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmCreate = 0xFF00,
};

class TFileStream : public TStream {
public:
    VCL_DECLARE_CLASS(TFileStream)
    // Raises EFOpenError "Cannot open file "name". reason" or, with fmCreate,
    // EFCreateError "Cannot create file "name". reason".
    TFileStream(const String& FileName, uint16_t Mode);
    ~TFileStream() override;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    const String& GetFileName() const { return FFileName; }

protected:
    // Takes over a handle the caller opened; the stream closes it.
    struct TAdoptHandle {
        int Handle;
    };
    TFileStream(const String& FileName, TAdoptHandle Adopted) : FFileName(FileName), FHandle(Adopted.Handle) {}
    int GetHandle() const { return FHandle; }

private:
    String FFileName;
    int FHandle = -1;
};

// ---- String lists -------------------------------------------------------------------------------

class TStrings : public TPersistent {
public:
    VCL_DECLARE_CLASS(TStrings)
    virtual int GetCount() const = 0;
    virtual String Get(int Index) const = 0;  // EListError "List index out of bounds (%d)"
    virtual void Put(int Index, const String& S) = 0;
    virtual void Insert(int Index, const String& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    int Add(const String& S);
    void AddStrings(TStrings* Strings);
    void Assign(TPersistent* Source) override;
    bool Equals(TStrings* Strings) const;
    int IndexOf(const String& S) const;  // case-insensitive, -1 when absent

    // name=value lines: the name is the text before the first "=".
    String GetName(int Index) const;
    String GetValueFromIndex(int Index) const;
    int IndexOfName(const String& Name) const;  // case-insensitive
    String GetValue(const String& Name) const;   // "" when there is no such line
    // Replaces the value of the first line named Name, adds a line when there is none, and
    // removes the line when Value is empty.
    void SetValue(const String& Name, const String& Value);

    // Every line followed by CR LF.
    String GetText() const;
    // Splits at CR LF, CR or LF; a final line break adds no empty line.
    void SetText(const String& Value);

    void LoadFromStream(TStream* Stream);  // from the stream's position to its end
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName) const;
};

class TStringList : public TStrings {
public:
    VCL_DECLARE_CLASS(TStringList)
    TStringList() = default;

    int GetCount() const override { return static_cast<int>(FItems.size()); }
    String Get(int Index) const override;
    void Put(int Index, const String& S) override;
    void Insert(int Index, const String& S) override;
    void Delete(int Index) override;
    void Clear() override { FItems.clear(); }

private:
    void CheckIndex(int Index, bool AllowEnd) const;
    std::vector<String> FItems;
};

// Raises EListError with the platform's message for a bad list index.
[[noreturn]] void ListIndexError(int Index);

}  // namespace vcl
