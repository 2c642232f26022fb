#pragma once
// The one document of the program: connects New, Open, Save, Save As and the save-changes
// question to the project held in theApp. It owns no project data, only the file name.

#include "ZORVEApp.h"
#include "file/ProjectFile.h"

#include <string>

// What the document needs from the window it lives in.
class IDocumentHost
{
public:
    virtual ~IDocumentHost() = default;
    // Asks where to save; `suggested` is the current file or an empty text. Empty = cancelled.
    virtual std::string AskSavePath(const std::string& suggested) = 0;
    // Called after a project file was written, before the modified flag is cleared.
    virtual void SaveSettings() = 0;
    // The file name or the project changed: title, views.
    virtual void DocumentChanged() = 0;
};

class CZORVEDoc
{
public:
    explicit CZORVEDoc(IDocumentHost* host = nullptr) : m_pHost(host) {}
    virtual ~CZORVEDoc() = default;
    CZORVEDoc(const CZORVEDoc&) = delete;
    CZORVEDoc& operator=(const CZORVEDoc&) = delete;

    void SetHost(IDocumentHost* host) { m_pHost = host; }

    // An empty project without a file name. The caller has asked SaveModified first.
    bool OnNewDocument();
    // Reads the file into a reset project. False when nothing could be read: a file that could
    // not be opened leaves the project as it was, a file that is not a project leaves it empty
    // and untitled. A file read only in part is open (true); the user has been told what is
    // missing.
    bool OnOpenDocument(const std::string& path);
    // The same, but the project comes up untitled: a kept copy (a device backup) is read, never
    // saved over by a plain Save.
    bool OnOpenDocumentAsCopy(const std::string& path);
    // Writes the project to `path`; on success the settings are saved and the file becomes the
    // document's file.
    bool OnSaveDocument(const std::string& path);
    // File > Save: to the document's file, or Save As when it has none yet.
    bool DoFileSave();
    // File > Save As.
    bool DoSaveAs();

    // With the project modified, asks "Save changes to <title>?" (Yes, No, Cancel). Yes saves
    // (false when that fails or is cancelled), No drops the changes. False means: stop the
    // command that asked.
    bool SaveModified();

    bool IsModified() const { return theApp.m_bModified != 0; }
    // Full path of the document's file; empty while untitled.
    const std::string& GetPathName() const { return m_strPathName; }
    // The file name, or "Untitled".
    std::string GetTitle() const;
    CProjectFile::Result LastOpenResult() const { return m_lastOpen; }

private:
    void Changed();

    IDocumentHost* m_pHost;
    std::string m_strPathName;
    CProjectFile::Result m_lastOpen = CProjectFile::Result::Loaded;
};
