#pragma once

// A field surface and session for field objects under test: the control arrays on a plain
// widget in a fixed font, options set by the test, and a record of what the fields asked of the
// session.

#include "dictionary/FieldHost.h"
#include "dictionary/clsSuperObject.h"

#include "platform/automation/Collection.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dictionarytest {

class FieldTestHost : public dictionary::FieldHost {
public:
    FieldTestHost();

    dictionary::FieldControlArrays& controls() override { return *arrays; }
    std::string currentScreen() override { return "fixture"; }
    int textWidth(const std::string& caption) override;
    const dictionary::ModuleOptions& options() override { return moduleOptions; }
    std::string storageTable(const std::string& fieldname) override;
    bool viewOnly() override { return viewOnlyCase; }
    bool caseHasRows(const std::string& table) override { return tablesWithRows.contains(table); }
    void valueChangedRules(const std::string& fieldname, const std::string& value) override;
    bool saveVariable(const std::string& fieldname, const std::string& value, const std::string& table) override;
    void clearGrid(const std::string& fieldname) override;
    std::string convertUnits(std::int16_t group, const std::string& fromUnit, const std::string& toUnit,
                             std::int16_t length, const std::string& value, const std::string& format) override;
    std::string codeDescription(const std::string& code, const std::string& kind) override;
    std::string applicationFolder() override { return appFolder; }

    // A field object as the window sets one up before its load, added to the screen's fields.
    struct FieldSpec {
        const char* fieldname;
        std::int16_t edittype;
        std::int16_t fieldlen = 0;
        const char* title = "";
        const char* fieldData = "";
        const char* fieldValue = "";
        const char* format = "";
        const char* tag = "";
        double top = 0;
        double left = 0;
        double height = 0;
        double width = 0;
    };
    std::shared_ptr<dictionary::clsSuperObject> add(const FieldSpec& spec, const std::string& stored = {});
    // Loads every field added, gives them their tab order as the window does (a parking box first,
    // then the fields from the last to the first) and ends their loading.
    void loadAll();

    QWidget surface;
    QWidget parking;
    std::unique_ptr<dictionary::FieldControlArrays> arrays;
    dictionary::ModuleOptions moduleOptions;
    platform::automation::Collection fields;
    std::map<std::string, std::string> tables;
    std::set<std::string> tablesWithRows;
    bool viewOnlyCase = false;
    std::string appFolder;
    std::vector<std::string> calls;
};

// The fields' controls: per field its frame, then each control of the frame with its array and
// index, kind, caption or text, shown or hidden, enabled, place in twips inside the frame, mask and
// accepted characters; then the tab order.
std::string dumpFields(FieldTestHost& host);

} // namespace dictionarytest
