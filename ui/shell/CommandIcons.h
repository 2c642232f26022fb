#pragma once
// Toolbar pictures of the commands, drawn as vectors so they stay sharp at every screen scale
// and look the same on every desktop. The desktop's own icon theme is preferred where it has a
// picture for the command.

#include <QIcon>

// The picture of command `id`; a null icon for a command without one.
QIcon CommandIcon(int id);
