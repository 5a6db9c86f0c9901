/*
 * Fills a PDF form in memory with qpdf and then puts the result in place under its final name.
 * fillFromFdf parses the FDF file and passes its form path and values to fillForm, which sets
 * every value before it creates a file. An unknown field therefore leaves the output untouched.
 */
#include "platform/pdfreader/FormFiller.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/stat.h>

#include <system_error>
#include <unordered_map>

namespace platform::pdfreader {

void fillForm(const std::filesystem::path& form, const std::vector<FdfField>& fields,
              const std::filesystem::path& output)
{
    if (!std::filesystem::is_regular_file(form)) {
        throw FdfError("The form " + form.string() + " does not exist.");
    }
    QPDF pdf;
    try {
        const std::string formName = form.string();
        pdf.processFile(formName.c_str());
    } catch (const std::exception& failure) {
        throw FdfError("The form " + form.string() + " cannot be read: " + failure.what());
    }
    QPDFAcroFormDocumentHelper acroForm(pdf);
    // emplace keeps the first field when two share a full name. If a name repeats among the
    // values, the last value stays.
    std::unordered_map<std::string, QPDFFormFieldObjectHelper> byName;
    for (QPDFFormFieldObjectHelper& field : acroForm.getFormFields()) {
        byName.emplace(field.getFullyQualifiedName(), field);
    }
    for (const FdfField& value : fields) {
        const auto found = byName.find(value.name);
        if (found == byName.end()) {
            throw FdfError("The form " + form.filename().string() + " has no field " + value.name + ".");
        }
        // Appearances are made once for the whole form below, not field by field.
        found->second.setV(value.value, false);
    }
    // generateAppearancesIfNeeded does nothing unless this flag is set, and setV was told not to
    // set it.
    acroForm.setNeedAppearances(true);
    acroForm.generateAppearancesIfNeeded();
    // Written beside the output, so the rename stays within one folder and a failed write leaves
    // no partial file under the final name.
    std::filesystem::path aside = output;
    aside += ".part";
    try {
        // The writer keeps the name and opens the file only when it writes.
        const std::string asideName = aside.string();
        QPDFWriter writer(pdf, asideName.c_str());
        writer.write();
        ::chmod(aside.c_str(), S_IRUSR | S_IWUSR);
        std::filesystem::rename(aside, output);
    } catch (const std::exception& failure) {
        // The error_code form does not throw, so a failed clean-up cannot hide the write error
        // reported next.
        std::error_code ignored;
        std::filesystem::remove(aside, ignored);
        throw FdfError("The filled form " + output.string() + " cannot be written: " + failure.what());
    }
}

void fillFromFdf(const std::filesystem::path& fdfFile, const std::filesystem::path& output)
{
    const FdfDocument document = FdfDocument::read(fdfFile);
    fillForm(document.formPath(fdfFile), document.fields, output);
}

} // namespace platform::pdfreader
