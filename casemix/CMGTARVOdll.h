#pragma once

// The case-mix computation: the grouper of the record's discharge date, run through the grouper
// contract, and the view of its seven values.

#include "platform/automation/ClassRegistry.h"

#include <string>
#include <string_view>

namespace casemix {

// The class identity of the grouper for the discharge date (YYYYMMDD, as in columns 604-611):
// before 10/01/2005 the first grouper, then one per year to 09/30/2007, the default grouper on
// and after 10/01/2007.
std::string grouperClassFor(int year, int month, int day);
// The default grouper: blank discharge dates and the latest band.
std::string defaultGrouperClass();

// Names the libraries of the four grouper classes (libcmg_100.so ... libcmg_220.so in the
// registry's library folder) under their identities, unless a class is registered already.
void registerGrouperLibraries(platform::automation::ClassRegistry& registry);

// Groups the record with the grouper of its discharge date, created through the library's class
// registry: the record, the computation, then the seven values in the order CMG, CMG version, DLL
// version, error code, motor, cognitive, age. A discharge date that is not a date gives its message
// and false, without any grouper; a failure shows its text and gives false, and the values read
// before it stay.
bool do_CMG(const std::string& record, std::string& locCMG, std::string& locCMGVer, std::string& locCMGErrorcode,
            std::string& locMotor, std::string& locCognitive, std::string& locAge, std::string& locDLLVer);

// Shows the seven values in frmCMG, modally. Every failure is passed over.
void do_view_CMG(const std::string& locCMG, const std::string& locCMGVer, const std::string& locCMGErrorcode,
                 const std::string& locMotor, const std::string& locCognitive, const std::string& locAge,
                 const std::string& locDLLVer);

} // namespace casemix
