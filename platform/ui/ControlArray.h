#pragma once

#include "platform/ui/Twips.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {

// The index a member of a control array carries; -1 for a control of no array.
int controlIndex(const QObject& control);
// The text every control carries for its owner's use (empty until set).
QString controlTag(const QObject& control);
void setControlTag(QObject& control, const QString& tag);

// Addressing a member that is not loaded, or unloading the template.
class ControlArrayError : public std::runtime_error {
public:
    ControlArrayError(const QString& name, int index);
    int index() const { return index_; }

private:
    int index_;
};

// Names a control as member index of the array name: for arrays whose members a window makes
// itself, with the numbers it designed.
void nameMember(QWidget& member, const QString& name, int index);

// A control array: members of one kind addressed by index, all named alike. Element 0 is the
// template, made hidden on the container when the array is; each member loaded later is made the
// same way, takes the template's place and size, stays hidden until shown and gets the index one above the
// highest loaded, so that once every member above the template is unloaded the next one is 1
// again. Members may be moved into other containers; the array still addresses and unloads them.
template <class T>
class ControlArray {
public:
    // make builds one control as the template is designed.
    using Maker = std::function<T*(QWidget* container)>;

    ControlArray(QWidget& container, QString name, Maker make)
        : container_(container), name_(std::move(name)), make_(std::move(make))
    {
        T* first = make_(&container_);
        nameMember(*first, name_, 0);
        first->hide();
        members_[0] = first;
    }
    ~ControlArray()
    {
        for (auto& [index, member] : members_) {
            delete member.data();
        }
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    const QString& name() const { return name_; }

    T& operator[](int index) const
    {
        const auto found = members_.find(index);
        if (found == members_.end() || found->second.isNull()) {
            throw ControlArrayError(name_, index);
        }
        return *found->second;
    }
    T& templateControl() const { return (*this)[0]; }

    bool exists(int index) const
    {
        const auto found = members_.find(index);
        return found != members_.end() && !found->second.isNull();
    }

    // The highest loaded index (0 with the template alone).
    int UBound() const
    {
        for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
            if (!it->second.isNull()) {
                return it->first;
            }
        }
        return 0;
    }

    // The loaded members' indexes, the template's first.
    std::vector<int> indexes() const
    {
        std::vector<int> loaded;
        for (const auto& [index, member] : members_) {
            if (!member.isNull()) {
                loaded.push_back(index);
            }
        }
        return loaded;
    }

    // A new member with the next index, on the template's container, hidden.
    T& Load()
    {
        const int index = UBound() + 1;
        T* member = make_(&container_);
        nameMember(*member, name_, index);
        member->hide();
        setTwipsGeometry(*member, twipsGeometry(templateControl()));
        members_[index] = member;
        if (loaded_) {
            loaded_(*member, index);
        }
        return *member;
    }

    void Unload(int index)
    {
        if (index == 0 || !exists(index)) {
            throw ControlArrayError(name_, index);
        }
        delete members_[index].data();
        members_.erase(index);
    }

    // Called with every member loaded from now on, so that its owner connects its events.
    void setLoadedHandler(std::function<void(T&, int)> handler) { loaded_ = std::move(handler); }

private:
    QWidget& container_;
    QString name_;
    Maker make_;
    std::map<int, QPointer<T>> members_;
    std::function<void(T&, int)> loaded_;
};

} // namespace platform::ui
