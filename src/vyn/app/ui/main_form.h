// The converter's one window: the source and target book files, the progress bar and the three
// buttons (convert, browse for the source, open the source's folder). The caption is the status.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vyn/app/book_conversion.h"

namespace Ui {
class TMainForm;
}

class TMainForm : public QWidget, private vyn::ConversionView {
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The file-open dialog (filter "开局库文件|*.vyn") and the desktop's opening of a folder (a GBK
    // path); tests put their own in place.
    std::function<std::optional<QString>(QWidget*, const QString& initialFile)> ChooseSourceFile;
    std::function<void(const std::string& gbkFolder)> OpenFolder;

protected:
    // The window stays while a conversion runs: the conversion holds it as its view.
    void closeEvent(QCloseEvent* event) override;

private:
    void SetCaption(const std::string& gbk) override;
    void SetProgressPosition(int position) override;
    void SetProgressMax(int maximum) override;
    void SetProgressMin(int minimum) override;
    void StepProgressBy(int delta) override;
    void ProcessMessages() override;
    // An error that ends a conversion, shown in an error box as the application shows errors.
    void ShowError(const std::string& message);

    std::unique_ptr<Ui::TMainForm> m_ui;
    vyn::BookConverter m_converter;
    bool m_converting = false;
};
