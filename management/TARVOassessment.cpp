#include "management/TARVOassessment.h"

#include "shell/ShellState.h"

#include "platform/dao/Recordset.h"

#include <QListWidget>

namespace management {

namespace dao = platform::dao;

std::vector<std::string> ScreenSetTitles()
{
    dao::Recordset rows = shell::shellState().DictionaryDb.OpenRecordset(
        "SELECT Title FROM SCREENSETS WHERE modulename = ? AND COALESCE(header, 0) = 0 ORDER BY \"order\"",
        dao::dbOpenSnapshot, {dao::Variant(ModuleId)});
    std::vector<std::string> titles;
    for (; !rows.EOF_(); rows.MoveNext()) {
        const dao::Variant title = rows.Fields("Title").Value();
        titles.push_back(title.isNull() ? std::string() : title.toString());
    }
    return titles;
}

void LoadScreenSetList(QListWidget& lstConsult)
{
    const std::vector<std::string> titles = ScreenSetTitles();
    if (titles.empty()) {
        return;
    }
    lstConsult.clear();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(titles[i]), &lstConsult);
        item->setData(Qt::UserRole, static_cast<int>(i + 1));
    }
}

} // namespace management
