// Tests of both stores directly: the board of best entries against a ranking of every entry.
#include "tests/server/ServerTestSupport.h"

#include <random>

namespace {

class ScoreStoreRanking : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam())); }
};

bool SameRanking(const std::vector<RankedScore>& a, const std::vector<RankedScore>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].score != b[i].score || a[i].created != b[i].created)
            return false;
    }
    return true;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Stores, ScoreStoreRanking, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// Scores from few enough values that ties fall on the last place now and then; repeated
// pairs; a batch that fills the board past its size at once.
TEST_P(ScoreStoreRanking, BoardMatchesTheFullRanking)
{
    std::string error;
    std::unique_ptr<ScoreStore> store = OpenScoreStore(m_db, error);
    ASSERT_NE(store, nullptr) << error;
    std::mt19937 random(7);
    std::vector<RankedScore> best;
    for (int batch = 0; batch < 60; ++batch) {
        std::vector<ScorePair> pairs;
        const int size = batch == 3 ? 250 : static_cast<int>(random() % 30);
        for (int i = 0; i < size; ++i)
            pairs.push_back({ "n" + std::to_string(random() % 2000), static_cast<int32_t>(random() % 300) * 10 });
        ASSERT_TRUE(store->AddAndRank(pairs, 1000 + batch, 100, best, error)) << error;

        std::vector<RankedScore> all;
        ASSERT_TRUE(store->Best(1000000, all, error)) << error;
        all.resize(std::min<size_t>(all.size(), kBoardSize));
        ASSERT_TRUE(SameRanking(best, all)) << "batch " << batch;
        std::vector<RankedScore> board;
        ASSERT_TRUE(store->Best(kBoardSize, board, error)) << error;
        ASSERT_TRUE(SameRanking(board, all)) << "batch " << batch;
    }
    EXPECT_EQ(best.size(), kBoardSize);
}
