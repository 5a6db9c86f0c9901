#pragma once

// Automation values, collections, late binding by member name and creation by class identifier.
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Date.h"
#include "platform/automation/Variant.h"
