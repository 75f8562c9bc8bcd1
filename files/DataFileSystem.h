// DataFileSystem (the design's CWADFileSystem): read-only data files by relative name, from folders, then archives.
#pragma once

#include "base/Stream.h"
#include "files/UN2Archive.h"

#include <memory>
#include <string>
#include <vector>

class DataFileSystem {
public:
    // The process-wide instance, created empty on first use, destroyed at exit.
    static DataFileSystem& Instance();

    DataFileSystem() = default;
    ~DataFileSystem();
    DataFileSystem(const DataFileSystem&) = delete;
    DataFileSystem& operator=(const DataFileSystem&) = delete;

    // Appends a search folder (a program file name; empty means the working folder).
    // Whether it exists is not checked.
    void AddFolder(const std::string& folder);

    // Appends an archive source: reader holds the directory, archiveFile names the file
    // whose bytes are served (normally the file the reader was opened on).
    void AddArchive(std::unique_ptr<CUN2Archive> reader, const std::string& archiveFile);
    // Opens archiveFile with a new reader and appends it. False (nothing added) when the
    // file is not a readable archive.
    [[nodiscard]] bool AddArchive(const std::string& archiveFile);

    // Opens name (relative, backslash separators) for reading: each search folder in the
    // order added, then each archive in the order added. The result is positioned at the
    // file's first byte; it is unopened when no source has the file, and also when the
    // archive entry that names it points outside the archive file. A stream from an
    // archive is not limited to the entry: reading on continues into the archive.
    FileStream OpenFile(const std::string& name) const;

    // Destroys every archive source, closing its file.
    void ClearArchives();
    void ClearFolders();

    size_t ArchiveCount() const { return m_archives.size(); }

private:
    struct ArchiveSource {
        std::unique_ptr<CUN2Archive> reader;
        std::string file;
    };

    std::vector<std::string> m_folders;
    std::vector<ArchiveSource> m_archives;
};
