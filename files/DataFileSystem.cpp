// DataFileSystem (the design's CWADFileSystem): search folders first, then archives; every open is a FileStream.
#include "files/DataFileSystem.h"

#include "base/Debug.h"

DataFileSystem& DataFileSystem::Instance()
{
    static DataFileSystem instance;
    return instance;
}

DataFileSystem::~DataFileSystem()
{
    ClearArchives();
    ClearFolders();
}

void DataFileSystem::AddFolder(const std::string& folder)
{
    m_folders.push_back(folder);
}

void DataFileSystem::AddArchive(std::unique_ptr<CUN2Archive> reader, const std::string& archiveFile)
{
    if (reader)
        m_archives.push_back(ArchiveSource { std::move(reader), archiveFile });
}

bool DataFileSystem::AddArchive(const std::string& archiveFile)
{
    auto reader = std::make_unique<CUN2Archive>();
    if (!reader->Open(archiveFile))
        return false;
    AddArchive(std::move(reader), archiveFile);
    return true;
}

void DataFileSystem::ClearArchives()
{
    m_archives.clear();
}
void DataFileSystem::ClearFolders()
{
    m_folders.clear();
}

FileStream DataFileSystem::OpenFile(const std::string& name) const
{
    if (m_folders.empty() && m_archives.empty()) {
        DebugPrint("CWADFileSystem::OpenFile  No Source given when trying to open %s\n", name.c_str());
        return FileStream();
    }

    for (const std::string& folder : m_folders) {
        // Only a backslash counts as the folder's separator; the name is appended unchanged.
        std::string candidate = folder;
        if (!candidate.empty() && candidate.back() != '\\')
            candidate += '\\';
        candidate += name;
        FileStream stream;
        if (stream.Open(candidate, SM_READ))
            return stream;
    }

    for (const ArchiveSource& source : m_archives) {
        const int32_t index = source.reader->FindEntry(name);
        if (index < 0)
            continue;
        FileStream stream;
        if (stream.Open(source.file, SM_READ)) {
            const uint64_t end = uint64_t { source.reader->EntryOffset(index) } + source.reader->EntrySize(index);
            const int64_t size = stream.Size();
            if (size >= 0 && end <= static_cast<uint64_t>(size)) {
                stream.Seek(source.reader->EntryOffset(index), 0);
                return stream;
            }
        }
        // The first entry of that name answers; a damaged or vanished archive does not
        // make a later source serve a different file under the same name.
        DebugPrint("CWADFileSystem::OpenFile  Damaged archive entry %s in %s\n", name.c_str(), source.file.c_str());
        return FileStream();
    }

    DebugPrint("CWADFileSystem::OpenFile  File not found %s\n", name.c_str());
    return FileStream();
}
