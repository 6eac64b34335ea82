#pragma once
// LogEx for the scripts: the filter's variables, the plain and formatted forms (any value as
// message, any values as format arguments, written in their Lua text form), and handlers
// written in Lua (a table with Info(self, message, level), Warning, Error and Exception).
#include "bridge/Binder.h"

namespace script {

void bindLogEx(bridge::ModuleBinder& root);

}  // namespace script
