// CommunityScreen: the score server's community level sets - the list with its search, orders and pages, the
// selected set's first level and figures; download, update, remove, rate and report.
#pragma once

#include "game/CommunityInstall.h"
#include "game/CommunityList.h"
#include "game/LevelRecord.h"
#include "game/SetAction.h"
#include "screens/ScreenBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ServerRequest;
struct HttpMessage;

// The list comes a page at a time from GET /api/v1/community (game/CommunityList.h), in the
// order chosen and filtered by the search field. Selecting a set fetches its first level's file
// (GET .../level01.dat, which the server does not count as a download) for the preview; Download
// fetches the package (GET .../package) and installs it (game/CommunityInstall.h checks it whole
// first). A set installed in the version listed previews from its own files without a request. Update shows instead of
// Download when the server lists a newer version than the one installed; Remove asks first; Rate (one to five stars)
// shows once the profile has completed a level of the installed set; Report asks for a reason (on the profile's
// own set, its author's name the profile's, Report is Withdraw, which asks first). Rate, Report and Withdraw send a
// signed body (game/SetAction.h) with the profile's key, made when it has none.
//
// Every request runs on a worker thread (ServerRequest), one list request and one set request
// at a time, so the screen stays responsive; failures are said in the status line in plain
// words (no server set, cannot connect, the server's refusal).
class CommunityScreen : public ScreenBase {
public:
    // Where Back (and Escape) leads.
    enum class From { Online, LevelSelection };

    // Widget ids.
    enum : int32_t {
        kPanel = 27,
        kBack = 1,
        kList = 2,
        kSearchField = 3,
        kSearch = 4,
        kSortNewest = 5, // to kSortRating in the order of CommunitySort
        kSortDownloads = 6,
        kSortRating = 7,
        kPreviousPage = 8,
        kNextPage = 9,
        kDownload = 10, // "Update" while the server has a newer version than the one installed
        kRemove = 11,
        kRate = 12,
        kReport = 13,
        kStatusLabel = 14,
        kPageLabel = 15,
        // The questions: remove, rate (one button a star), report (a reason).
        kRemoveDialog = 20,
        kRemoveYes = 21,
        kRemoveNo = 22,
        kRateDialog = 23,
        kStar1 = 24, // to kStar1 + 4
        kRateCancel = 29,
        kReportDialog = 30,
        kReasonField = 31,
        kReportSend = 32,
        kReportCancel = 33,
        kQuestionText = 34,
        // The author's own set: Report becomes Withdraw, which asks first.
        kWithdrawDialog = 35,
        kWithdrawYes = 36,
        kWithdrawNo = 37,
    };

    CommunityScreen(ScreenHost& app, From from);
    ~CommunityScreen() override;

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    // Escape (or a controller's east button) closes an open question, else goes back.
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;

    // For tests: what the screen shows and holds.
    [[nodiscard]] const std::string& StatusText() const { return m_status; }
    [[nodiscard]] const CommunityPage& Page() const { return m_page; }
    [[nodiscard]] const CommunityEntry* Selected() const;
    // The lines beside the preview for the selected set (empty without one).
    [[nodiscard]] std::vector<std::string> DetailLines() const;
    [[nodiscard]] bool PreviewShown() const { return m_preview.has_value(); }
    [[nodiscard]] bool Busy() const;

private:
    // The list (CommunityScreen.cpp).
    void FetchList();
    void TakeList(const HttpMessage& answer);
    void FillList();
    void SelectRow(int32_t row);
    void ShowButtons();
    void SetSort(CommunitySort sort);
    void TurnPage(int step);
    // The selected set's package, for the preview and the install (CommunityActions.cpp).
    void FetchPackage(bool install);
    void TakePackage(const HttpMessage& answer, uint64_t id);
    void TakeFirstLevel(const HttpMessage& answer, uint64_t id, const Sha256Digest& hash);
    void ShowPreview();
    void Install();
    void OpenRemoveQuestion();
    void ConfirmRemove();
    void OpenRateQuestion();
    void OpenReportQuestion();
    void OpenWithdrawQuestion();
    // The selected set is the profile's own: published under its name.
    [[nodiscard]] bool OwnSelected() const;
    void SendAction(SetActionKind kind, int stars, const std::string& reason);
    void TakeActionAnswer(const HttpMessage& answer, uint64_t id, SetActionKind kind);
    // A failed request or a refusal in the status line.
    [[nodiscard]] std::string FailureText(const HttpMessage& answer, const ServerRequest& request) const;
    void ShowStatus(const std::string& text);
    [[nodiscard]] std::string ServerBase() const;
    [[nodiscard]] std::optional<CommunityRecord> InstalledSelected() const;
    [[nodiscard]] bool CompletedALevel(uint64_t id) const;
    void CloseQuestions();
    void GoBack();

    From m_from;
    std::unique_ptr<ServerRequest> m_listRequest;
    std::unique_ptr<ServerRequest> m_setRequest;
    CommunitySort m_sort = CommunitySort::Newest;
    std::string m_query;
    uint32_t m_pageNumber = 1;
    CommunityPage m_page;
    int32_t m_selected = -1;
    std::vector<CommunityRecord> m_installed;
    // Packages fetched on this visit, by bundle hash: the preview's and the install's bytes.
    std::map<Sha256Digest, std::string> m_packages;
    // First levels fetched on this visit for the preview, by the listed version's bundle hash.
    std::map<Sha256Digest, std::string> m_firstLevels;
    std::optional<LevelRecord> m_preview;
    std::string m_status;
    bool m_pendingPackage = false; // the selection changed while a package was on its way
    uint64_t m_installId = 0; // the set to install once its package is here
    bool m_completed = false; // the profile has completed a level of the selected, installed set
};
