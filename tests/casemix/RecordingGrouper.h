/*
 * Stands in for the groupers of a class registry: registerAll puts a factory under each grouper
 * identity that isn't left out, and the objects made there share one log. A call comes in through
 * the table from members(), which has one entry for each slot name, and ends in answer(), which
 * logs it and then either throws or returns a value made from the member's name. Because the log
 * is shared, it shows the order of calls across versions, and it can still be read after the
 * groupers are gone.
 */
#pragma once

// A grouper that follows the contract and writes down what it is asked, for the tests of the
// case-mix computation: every creation, member call (by its slot name) and release goes into one
// log, tagged with the grouper's version.

#include "platform/automation/Automation.h"
#include "platform/grouper/GrouperClasses.h"
#include "platform/grouper/GrouperMembers.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace casemixtest {

using Log = std::vector<std::string>;

class RecordingGrouper : public platform::automation::AutomationObject {
public:
    RecordingGrouper(std::string version, std::shared_ptr<Log> log, std::string failingMember)
        : version_(std::move(version)), log_(std::move(log)), failingMember_(std::move(failingMember))
    {
        // The member log_ is used because the parameter log has been moved from by now. It must
        // not be null.
        log_->push_back(version_ + " created");
    }
    ~RecordingGrouper() override { log_->push_back(version_ + " released"); }

    const platform::automation::MemberTable& members() const override
    {
        // The table is built on the first call and shared by all objects of the class, so its
        // handlers capture only the member name and get the object as self.
        static const platform::automation::MemberTable table = [] {
            auto builder = platform::automation::MemberTable::of<RecordingGrouper>();
            for (std::string_view name : platform::grouper::slotNames) {
                const std::string member(name);
                builder.method(member, platform::automation::Arity(0, 1),
                               [member](RecordingGrouper& self, platform::automation::Arguments args) {
                                   return self.answer(member, args);
                               });
            }
            return platform::automation::MemberTable(builder);
        }();
        return table;
    }

    // Registers one recording grouper per band under the grouper identities, except those left out.
    static void registerAll(platform::automation::ClassRegistry& registry, const std::shared_ptr<Log>& log,
                            const std::set<std::string>& leftOut = {}, const std::string& failingMember = "")
    {
        for (const auto& grouper : platform::grouper::grouperClasses) {
            if (leftOut.contains(grouper.version))
                continue;
            const std::string version = grouper.version;
            // The factory runs later than this loop, so it holds its own copies of the version,
            // the log pointer and the failing name.
            registry.registerClass(grouper.identity, [version, log, failingMember] {
                return std::make_shared<RecordingGrouper>(version, log, failingMember);
            });
        }
    }

private:
    platform::automation::Variant answer(const std::string& member, platform::automation::Arguments args)
    {
        // Logged before the failure check, so a call that throws is in the log as well.
        log_->push_back(version_ + " " + member);
        if (member == failingMember_)
            throw platform::automation::AutomationError(5, "The grouper failed in " + member);
        if (member == "SetRecord" && !args.empty())
            record_ = args[0].toString();
        // These three give numbers, the length of their own names: MotorScore 10, CognitiveScore
        // 14, Age 3. As they differ, a mix-up of two scores shows.
        if (member == "MotorScore" || member == "CognitiveScore" || member == "Age")
            return platform::automation::Variant(static_cast<std::int16_t>(member.size()));
        return platform::automation::Variant(member + " of " + version_);
    }

    std::string version_;
    std::shared_ptr<Log> log_;
    std::string failingMember_;
    std::string record_;
};

} // namespace casemixtest
