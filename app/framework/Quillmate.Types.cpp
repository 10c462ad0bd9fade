/*
 * Holds the two shared menu tables and builds TActionUsed where QAction is a complete type.
 */
#include "app/framework/Quillmate.Types.h"

#include <QAction>

QHash<QString, QMenu *> DropdownMenus;
QHash<QString, QString> MenuBarTabCaptions;

TActionUsed::TActionUsed() : FAction(std::make_unique<QAction>()) {}

TActionUsed::~TActionUsed() = default;
