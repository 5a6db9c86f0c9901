#pragma once

// Printing one assessment form: the form's field map, the form copy in the print folder, the FDF
// file that fills it, and handing that file to the PDF reader.

#include "reporting/tarvoprint/PrintState.h"

#include "platform/dao/Database.h"

#include <ostream>
#include <string>

namespace printing {

inline constexpr const char* FieldMapFile = "printer.mdb";
inline constexpr const char* FormFile = "TARVOFORM.PDF";
inline constexpr const char* FdfFile = "ACROKESH.FDF";

// Prints one form from the layout's data: true once the reader has been started.
bool print_TARVO_form(std::string& caseid, bool& gomdb, bool& ShowProgress, std::string& readerPath);

// Fills the state's three page tables from the field map; returns "fullpage1;fullpage2;fullpage3;".
std::string load_form_page_maps(platform::dao::Database& fieldMap);
// Empties the page tables and names the three pages.
void init_form_page_names();
// Fills one page table from the field map's rows of its page.
void load_printer_form_map(PageTable& page, platform::dao::Database& fieldMap);

// The whole FDF file, naming the form file (without a folder); false when a page failed.
bool write_fdf_file(const std::string& pageNames, const std::string& caseid, bool gomdb, std::ostream& out,
                    const std::string& formFileName);
// The field entries of one page; false when a field could not be worked out.
bool write_fdf_fields(const PageTable& page, const std::string& pageNames, const std::string& caseid, bool gomdb,
                      std::ostream& out);

// The form copy: copies the application folder's form into the print folder unless a copy with
// the same file time is there already; the copy keeps the source's time. Throws on failure.
void refreshFormCopy(const std::string& source, const std::string& target);

} // namespace printing
