// The coding page: Base64 encoding and decoding of a text or of a file.
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "CodingComponents.h"

namespace Ui {
class TabCoding;
}

namespace demo {

class TForm1;

class TCodingPage : public QWidget {
    Q_OBJECT

public:
    explicit TCodingPage(TForm1& Form);
    ~TCodingPage() override;

    void btEncodeClick();
    void btDecodeClick();
    void tbEncodeFileClick();
    void tbDecodeFileClick();

private:
    // Runs Action with the status-bar error convention, only while Base64 is the algorithm.
    void WithBase64(const std::function<void(kx::TKX_Base64Coding&)>& Action);
    using TFileCoder = void (kx::TKX_Coding::*)(const vcl::String&, const vcl::String&);
    // Codes a chosen file into the file's name with OutExt.
    void CodeFile(TFileCoder Coder, const vcl::String& OutExt);

    std::unique_ptr<Ui::TabCoding> ui;
    TForm1& FForm;
};

}  // namespace demo
