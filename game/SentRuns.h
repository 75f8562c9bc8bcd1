// SentRuns: which of a profile's best runs the score server has answered for, so each is sent once.
#pragma once

#include "base/Sha256.h"

#include <set>
#include <string>
#include <string_view>

// Kept in the user folder as
//   uploads/<profile>.sent
// (the profile's name in UTF-8): one run id a line, the SHA-256 of the run file's bytes in 64
// lower-case hexadecimal digits and a line feed, sorted. A run is entered when the server
// verified it, knew it already, or refused it for good; a better best run has another id and
// is sent again. Losing the file costs nothing but sending the runs again (the server answers
// "known"), so a line that does not read is skipped and nothing is set aside.
class SentRuns {
public:
    static constexpr size_t kMaxFileBytes = 4u << 20; // far more than any player's best runs

    // "uploads\<profile>.sent", relative to the user folder.
    static std::string FileName(const std::string& profile);
    // Reads the file's bytes: every line of 64 hexadecimal digits (either case) is an id; other
    // lines and a last line without its line feed are skipped.
    static SentRuns Parse(std::string_view bytes);
    std::string Bytes() const;

    // The profile's file; empty when it is missing or the name cannot be a file name.
    static SentRuns Load(const std::string& profile);
    // Written under a temporary name and renamed. False when it cannot be written.
    [[nodiscard]] bool Save(const std::string& profile) const;
    // Removes the profile's file, as when the profile is deleted.
    static bool Delete(const std::string& profile);

    bool Contains(const Sha256Digest& id) const { return m_ids.count(id) != 0; }
    void Add(const Sha256Digest& id) { m_ids.insert(id); }
    // Keeps only the ids that are also in keep (the profile's best runs now), so the file does
    // not grow with every run that was once best.
    void KeepOnly(const std::set<Sha256Digest>& keep);
    size_t Size() const { return m_ids.size(); }

private:
    std::set<Sha256Digest> m_ids;
};
