#pragma once

// A module dictionary made for one test: the tables the loader reads, with the indexes it seeks,
// filled by the test, and a data store whose storage tables the test lays out.

#include "platform/dao/dao.h"

#include <string>
#include <vector>

namespace dictionarytest {

struct TestField {
    std::string name;
    int edittype = 18;
    int fieldlen = 10; // 0: a heading, shown but not stored
    bool readonly = false;
    platform::dao::Variant defaultValue = platform::dao::null;
};

class DictionaryFixture {
public:
    // The rows go in one transaction, committed when the fixture goes.
    explicit DictionaryFixture(const std::string& path, const std::string& tag = {});
    ~DictionaryFixture();
    DictionaryFixture(const DictionaryFixture&) = delete;
    DictionaryFixture& operator=(const DictionaryFixture&) = delete;

    platform::dao::Database& db() { return db_; }

    void screenSet(const std::string& name, int order, bool header = false, const std::string& module = "KESH");
    void screen(const std::string& set, const std::string& name, int order, const std::string& parent = {});
    // The field in MASTER (once) and on the screen at the next view position.
    void view(const std::string& screen, const TestField& field);
    void field(const TestField& field);
    void gridColumn(const std::string& grid, const TestField& field, int indent = 0);
    void equation(const std::string& id, const std::string& field, const std::string& eventtype,
                  const std::string& action = {}, const std::string& equationText = {},
                  const std::string& screen = "allall", int order = 0);

private:
    platform::dao::Database db_;
    std::vector<std::string> fields_;
    int viewOrder_ = 0;
    int multOrder_ = 0;
};

// A data store table with text columns, in order, in place of one of that name the data build made.
void createStorageTable(platform::dao::Database& db, const std::string& name, const std::vector<std::string>& columns,
                        bool uniqueCaseKey = false);

} // namespace dictionarytest
