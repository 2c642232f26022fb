#pragma once
// Told of every change of the project that a view shows: the program list, the setpoint list of
// each program, the modified flag and the selected program. Register with theApp.AddObserver.
//
// Every call comes after the change. Row ranges are inclusive and name rows as they are now
// (inserted, changed) or as they were just before the change (removed). A reset means "read it all
// again"; a program-list reset also covers every program's setpoints.

// The kinds of row change, for code that passes one on.
enum class ERowChange
{
    Reset,
    Inserted,
    Changed,
    Removed
};

class IProjectObserver
{
public:
    virtual ~IProjectObserver() = default;

    virtual void OnProgramsReset() {}
    virtual void OnProgramsInserted(int first, int last) { (void)first, (void)last; }
    // Any field a list shows (number, name, scale factor, description, dwell types) may differ.
    virtual void OnProgramsChanged(int first, int last) { (void)first, (void)last; }
    virtual void OnProgramsRemoved(int first, int last) { (void)first, (void)last; }

    // `program` is the index of the owning program in theApp.m_programs.
    virtual void OnSetPointsReset(int program) { (void)program; }
    virtual void OnSetPointsInserted(int program, int first, int last)
    {
        (void)program, (void)first, (void)last;
    }
    virtual void OnSetPointsChanged(int program, int first, int last)
    {
        (void)program, (void)first, (void)last;
    }
    virtual void OnSetPointsRemoved(int program, int first, int last)
    {
        (void)program, (void)first, (void)last;
    }

    virtual void OnModifiedChanged(bool modified) { (void)modified; }
    // -1 when no program is selected.
    virtual void OnSelectedProgramChanged(int index) { (void)index; }
    // The project now open was made new, opened, read or imported: what came before it is
    // another document, not an earlier state of this one.
    virtual void OnNewHistory() {}
};
