// Basic types, the exception hierarchy, text formatting and string helpers of the platform layer.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

namespace vcl {

using String = std::string;  // 8-bit characters, any byte value

// ---- Exceptions ---------------------------------------------------------------------------------

class Exception : public std::exception {
public:
    explicit Exception(String message) : FMessage(std::move(message)) {}
    const String& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    String FMessage;
};

#define VCL_EXCEPTION_CLASS(Name, Base)                                                             \
    class Name : public Base {                                                                      \
    public:                                                                                         \
        using Base::Base;                                                                           \
    }

VCL_EXCEPTION_CLASS(EAbort, Exception);
VCL_EXCEPTION_CLASS(EConvertError, Exception);
VCL_EXCEPTION_CLASS(EMathError, Exception);
VCL_EXCEPTION_CLASS(EListError, Exception);
VCL_EXCEPTION_CLASS(EInOutError, Exception);
VCL_EXCEPTION_CLASS(EStreamError, Exception);
VCL_EXCEPTION_CLASS(EFileStreamError, EStreamError);
VCL_EXCEPTION_CLASS(EFOpenError, EFileStreamError);
VCL_EXCEPTION_CLASS(EFCreateError, EFileStreamError);
VCL_EXCEPTION_CLASS(EFilerError, EStreamError);
VCL_EXCEPTION_CLASS(EReadError, EFilerError);
VCL_EXCEPTION_CLASS(EWriteError, EFilerError);
VCL_EXCEPTION_CLASS(EClassNotFound, EFilerError);
VCL_EXCEPTION_CLASS(EComponentError, Exception);
VCL_EXCEPTION_CLASS(EPropertyError, Exception);

// ---- Formatting ---------------------------------------------------------------------------------

// One argument of Format: a string, an integer of any width, a floating-point number or a char.
class TVarRec {
public:
    enum TKind { vtString, vtInteger, vtUnsigned, vtFloat, vtChar };

    TVarRec(const String& s) : FKind(vtString), FString(s) {}
    TVarRec(const char* s) : FKind(vtString), FString(s ? s : "") {}
    TVarRec(char c) : FKind(vtChar), FString(1, c) {}
    TVarRec(int v) : FKind(vtInteger), FInt(v) {}
    TVarRec(long v) : FKind(vtInteger), FInt(v) {}
    TVarRec(long long v) : FKind(vtInteger), FInt(v) {}
    TVarRec(unsigned v) : FKind(vtUnsigned), FUnsigned(v) {}
    TVarRec(unsigned long v) : FKind(vtUnsigned), FUnsigned(v) {}
    TVarRec(unsigned long long v) : FKind(vtUnsigned), FUnsigned(v) {}
    TVarRec(double v) : FKind(vtFloat), FFloat(v) {}

    TKind Kind() const { return FKind; }
    const String& AsString() const { return FString; }
    int64_t AsInteger() const { return FInt; }
    uint64_t AsUnsigned() const { return FUnsigned; }
    double AsFloat() const { return FFloat; }

private:
    TKind FKind;
    String FString;
    union {
        int64_t FInt = 0;
        uint64_t FUnsigned;
        double FFloat;
    };
};

// The platform's format function: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u x X s f e g n m p c and "%%"; "*" takes a width or precision from the arguments.
// A missing or mismatched argument raises EConvertError, as does an unknown type character.
String Format(const String& format, std::initializer_list<TVarRec> args);

// ---- Conversions and string helpers -------------------------------------------------------------

String IntToStr(int64_t value);
String IntToHex(uint64_t value, int digits);
// Decimal, optionally signed, or hexadecimal after "$" or "0x"; leading blanks allowed.
// Anything else, or a value outside 32 bits, raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(const String& text);
int64_t StrToInt64(const String& text);
bool TryStrToInt(const String& text, int32_t& value);
bool TryStrToInt64(const String& text, int64_t& value);
int32_t StrToIntDef(const String& text, int32_t fallback);

// Trim removes leading and trailing characters with codes up to the space.
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);
String UpperCase(const String& s);  // ASCII letters only
String LowerCase(const String& s);
int CompareText(const String& a, const String& b);  // ASCII case-insensitive, <0, 0 or >0
bool SameText(const String& a, const String& b);
// Returns the 1-based position of sub in s, or 0.
int Pos(const String& sub, const String& s);

String ChangeFileExt(const String& fileName, const String& extension);
String ExtractFileExt(const String& fileName);  // with its ".", or "" when there is none
String ExtractFileName(const String& fileName);
String ExtractFilePath(const String& fileName);  // with its trailing "/"
bool FileExists(const String& fileName);
bool DeleteFile(const String& fileName);

// The operating system's text for an error number (errno), as used in the file error messages.
String SysErrorMessage(int errorCode);

}  // namespace vcl
