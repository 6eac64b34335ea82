// A download's one lifecycle state: the moves it allows and refuses, the status and result
// derived from it, and the public operations that could once leave the two disagreeing.
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "content/download/DownloadErrors.h"

namespace content::testing {
namespace {

using EState = DownloadRequestBase::EState;
using EStatus = DownloadRequestBase::EStatus;
using EResult = DownloadRequestBase::EResult;

// Exposes the transition so that each row can start from any state.
class Lifecycle final : public DownloadRequestBase {
public:
    using DownloadRequestBase::moveTo;
};

struct Move {
    EState from;
    EState to;
    bool allowed;
};

constexpr EState W = EState::Waiting, P = EState::Progressing, Z = EState::Paused;
constexpr EState S = EState::Succeeded, F = EState::Failed, C = EState::Cancelled;

// Every pair: running states go anywhere; an outcome only to a reset, a cancel or itself.
const Move kMoves[] = {
    {W, W, true}, {W, P, true}, {W, Z, true}, {W, S, true}, {W, F, true}, {W, C, true},
    {P, W, true}, {P, P, true}, {P, Z, true}, {P, S, true}, {P, F, true}, {P, C, true},
    {Z, W, true}, {Z, P, true}, {Z, Z, true}, {Z, S, true}, {Z, F, true}, {Z, C, true},
    {S, W, true}, {S, P, false}, {S, Z, false}, {S, S, true}, {S, F, false}, {S, C, true},
    {F, W, true}, {F, P, false}, {F, Z, false}, {F, S, false}, {F, F, true}, {F, C, true},
    {C, W, true}, {C, P, false}, {C, Z, false}, {C, S, false}, {C, F, false}, {C, C, true},
};

class DownloadLifecycle : public DownloadFixture {};

TEST_F(DownloadLifecycle, EveryMoveIsAllowedOrRefusedAsTheLifecycleSays) {
    for (const auto& move : kMoves) {
        SCOPED_TRACE(std::string(toString(move.from)) + " to " + toString(move.to));
        Lifecycle download;
        ASSERT_TRUE(download.moveTo(move.from));
        EXPECT_EQ(download.moveTo(move.to), move.allowed);
        EXPECT_EQ(download.state(), move.allowed ? move.to : move.from);
        EXPECT_EQ(log.contains(std::string("Refused download state change ") + toString(move.from) + " to " +
                               toString(move.to)),
                  !move.allowed);
    }
}

TEST_F(DownloadLifecycle, StatusAndResultFollowFromTheState) {
    const struct {
        EState state;
        EStatus status;
        EResult result;
    } rows[] = {
        {W, EStatus::Wait, EResult::Default},        {P, EStatus::Progressing, EResult::Default},
        {Z, EStatus::Paused, EResult::Default},      {S, EStatus::Completed, EResult::Success},
        {F, EStatus::Completed, EResult::Failed},    {C, EStatus::Completed, EResult::Cancelled},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(toString(row.state));
        Lifecycle download;
        download.moveTo(row.state);
        EXPECT_EQ(download.status(), row.status);
        EXPECT_EQ(download.result(), row.result);
        EXPECT_EQ(download.isDone(), row.status == EStatus::Completed);
        EXPECT_EQ(DownloadRequestBase::finishedState(row.result), row.result == EResult::Default ? W : row.state);
    }
}

TEST_F(DownloadLifecycle, AnOutcomeStandsUntilAResetButACancelAlwaysWins) {
    Lifecycle download;
    download.cancel();
    download.setResult(EResult::Success);  // a late success cannot undo the cancel
    download.pause();
    download.unPause();
    EXPECT_EQ(download.state(), C);
    EXPECT_EQ(download.error, DownloadErrors::UserCancel);

    download.setResult(EResult::Default);  // a reset
    EXPECT_EQ(download.status(), EStatus::Wait);
    download.setResult(EResult::Success);
    download.cancel();
    EXPECT_EQ(download.result(), EResult::Cancelled);
}

}  // namespace
}  // namespace content::testing
