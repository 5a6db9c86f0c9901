#pragma once

// Editing the grid row editor's current cell as the user does: F2, the text or the option's first
// character, Enter.

#include "platform/ui/Grid.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>

namespace dataentrytest {

// The grid commits an edit and then reports it, each through the event queue.
inline void settleGrid()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
}

// The editor widget the grid has opened on its active cell.
template <typename Editor> Editor* cellEditor(platform::ui::Grid& grid)
{
    for (Editor* editor : grid.viewport()->findChildren<Editor*>()) {
        if (editor->isVisible()) {
            return editor;
        }
    }
    return nullptr;
}

// The old text is replaced; an empty text clears the cell.
inline void typeInCurrentCell(platform::ui::Grid& grid, const QString& text)
{
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* line = cellEditor<QLineEdit>(grid);
    ASSERT_NE(line, nullptr) << "no editor on row " << grid.activeRow() << " column " << grid.activeColumn();
    line->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    settleGrid();
}

// A pick-one cell's option chosen by the first character of its caption.
inline void chooseInCurrentCell(platform::ui::Grid& grid, char first)
{
    QTest::keyClick(&grid, Qt::Key_F2);
    QComboBox* list = cellEditor<QComboBox>(grid);
    ASSERT_NE(list, nullptr) << "no list on row " << grid.activeRow() << " column " << grid.activeColumn();
    QTest::keyClick(list, first);
    QTest::keyClick(list, Qt::Key_Return);
    settleGrid();
}

} // namespace dataentrytest
