#pragma once
// The differences of two projects as a tree: the system attributes' fields, the programs only on
// one side, and each changed program with its changed fields and its added, removed and changed
// setpoints. Three columns: what differs, its value on the left side, on the right side.

#include "ProjectCompare.h"

#include <QString>

class QStandardItemModel;

namespace CompareTree
{
enum Column
{
    ColWhat,
    ColLeft,
    ColRight,
    ColCount,
};

// Clears `model` and fills it; the side names head the value columns and name the groups of the
// programs only on one side.
void Fill(QStandardItemModel& model, const SProjectDiff& diff, const QString& leftName,
          const QString& rightName);

// How many rows the tree calls differences (fields, one-sided programs, setpoints).
int CountDifferences(const SProjectDiff& diff);
} // namespace CompareTree
