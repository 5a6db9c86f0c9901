#pragma once

#include "platform/report/ReportWindow.h"

#include <string>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace exchange {

// "Report View Window": the program's text reports shown, printed and exported. In the speech
// mode it offers, in place of the report, to save it as a PDF in the application folder.
class frmarview : public platform::report::ReportWindow {
    Q_OBJECT
public:
    explicit frmarview(QWidget* parent = nullptr);
    ~frmarview() override;

    // Runs the report into the viewer and shows the window modally; returns when it is closed.
    // apppath is the application folder without a trailing "/", Filename the report's file name
    // without folder and extension.
    void RunReport(platform::report::Report& rpt, const std::string& apppath, const std::string& Filename);

    const std::string& pdfPath() const { return pdf_path; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare(platform::report::Report& rpt, const std::string& apppath, const std::string& Filename);
    void cmdsapi_Click(int index);

    std::string zfilename;
    std::string pdf_path;
    QFrame* frmsapi;
    QPlainTextEdit* lblsapi;
    QPushButton* cmdsapiOk;
    QPushButton* cmdsapiCancel;

    friend class frmarviewTestAccess;
};

} // namespace exchange
