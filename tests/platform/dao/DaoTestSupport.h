/*
 * Gives the DAO tests a check for the number of a raised DaoError and a fixture that starts each
 * test with a fresh database file. A test that wants rows calls createPeople before addPerson,
 * which inserts into the table made there.
 */
#pragma once

#include "TempFolder.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <functional>

namespace platform::dao::test {

// Passes when the call raises DaoError with exactly this number.
inline ::testing::AssertionResult raises(long number, const std::function<void()>& call) {
    try {
        // Only DaoError is caught; an exception of another type passes through to the caller.
        call();
    } catch (const DaoError& e) {
        if (e.number() == number)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "raised " << e.number() << " (" << e.what() << "), expected " << number;
    }
    return ::testing::AssertionFailure() << "raised nothing, expected " << number;
}

// A new database file with one small table of people.
class DaoTest : public ::testing::Test {
protected:
    DaoTest() : path(folder / "TEST.MDB"), db(CreateDatabase(path)) {}

    void createPeople() {
        TableDef people;
        people.name = "people";
        people.fields = {{"id", FieldType::Long, 0, true, {}},
                         {"lastname", FieldType::Text, 30, false, {}},
                         {"firstname", FieldType::Text, 30, false, {}},
                         {"age", FieldType::Integer, 0, false, {}}};
        people.indexes = {{"PRIMKEY", {{"id"}}, true, true}, {"NAME", {{"lastname"}, {"firstname"}}, false, false}};
        db.CreateTable(people);
    }

    void addPerson(int id, const Variant& last, const Variant& first, const Variant& age = Variant()) {
        db.Execute("INSERT INTO people (id, lastname, firstname, age) VALUES (?, ?, ?, ?)", {id, last, first, age});
    }

    // The order matters: path and db are built from folder, and in reverse order db is destroyed
    // before the folder its file lies in.
    TempFolder folder;
    std::filesystem::path path;
    Database db;
};

} // namespace platform::dao::test
