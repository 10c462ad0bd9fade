#pragma once
// The built-in item lists of the menu bar, the roll-out menu and the toolbar: what the window builds
// when the settings file holds no list of its own, and what the item editors' "Reset" brings back.

#include <QStringList>

// "TabSheetFile:ActionFileNew" ... : page name, ":", action name ("-" for a divider); 112 lines.
const QStringList &MenuBarDefaultItems();
// The same over the panel names ("RollOutPanelFile:..."), without the upload and the formatters; 107.
const QStringList &RollOutMenuDefaultItems();
// Action names and "-" in toolbar order; 43 lines.
const QStringList &ToolbarDefaultItems();
