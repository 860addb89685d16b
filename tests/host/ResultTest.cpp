/*
 * Checks how a value or a failure reason travels through Result and into the last error. Three
 * small functions form the chain: parseCount makes the failures, describeCount adds a place to
 * them and checkCount hands them on without a value type. The table test runs them and direct
 * constructions against an expected value or reason, and the Answer tests turn the same results
 * into plain return values.
 */
#include "core/Answer.h"
#include "host/frontend/Result.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using host::Failure;
using host::Result;

Result<int> parseCount(const std::string &text)
{
    // Digits only, so stoi is not given a sign, a space or an empty text.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return Failure("\"" + text + "\": not a count");
    return std::stoi(text);
}

// A caller that passes a failure of another type up with its place in front.
Result<std::string> describeCount(const std::string &file, const std::string &text)
{
    Result<int> count = parseCount(text);
    // The reason is wrapped anew because the value types differ: "x" in /p/T.DB gives /p/T.DB:
    // "x": not a count.
    if (!count)
        return Failure(file + ": " + count.reason());
    return std::to_string(*count) + " records";
}

// A caller that passes a failure up unchanged as a Result<>.
Result<> checkCount(const std::string &text)
{
    Result<int> count = parseCount(text);
    // failure() carries no value type, so a Result<int> can hand its failure to a Result<>.
    if (!count)
        return count.failure();
    // "0" parses well and fails only here, which gives a failure that did not come from
    // parseCount.
    if (*count == 0)
        return Failure("no records");
    // An empty Result<> means success.
    return {};
}

struct ResultCase {
    const char *name;
    // Called inside the test, so each result is built when its row runs.
    std::function<Result<std::string>()> make;
    bool ok;
    std::string text; // the value when ok, else the reason
};

class ResultCases : public testing::TestWithParam<ResultCase> {};

TEST_P(ResultCases, HoldsValueOrReason)
{
    const ResultCase &row = GetParam();
    Result<std::string> result = row.make();
    // Must stop on a mismatch: the last line picks the value or the reason by row.ok, and would
    // otherwise read the one that is not there.
    ASSERT_EQ(result.ok(), row.ok);
    EXPECT_EQ(static_cast<bool>(result), row.ok);
    EXPECT_EQ(row.ok ? *result : result.reason(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Result, ResultCases,
    testing::Values(
        ResultCase{"Value", [] { return Result<std::string>("ORDERS"); }, true, "ORDERS"},
        ResultCase{"ValueFromText", []() -> Result<std::string> { return "ORDERS"; }, true,
                   "ORDERS"},
        ResultCase{"EmptyValueIsOk", []() -> Result<std::string> { return std::string(); }, true,
                   ""},
        ResultCase{"Failure", []() -> Result<std::string> { return Failure("no such table"); },
                   false, "no such table"},
        ResultCase{"EmptyReasonIsStillFailure",
                   []() -> Result<std::string> { return Failure(""); }, false, ""},
        ResultCase{"ValueThroughCaller", [] { return describeCount("/p/T.DB", "12"); }, true,
                   "12 records"},
        ResultCase{"FailureOfOtherTypeWithPlace", [] { return describeCount("/p/T.DB", "x"); },
                   false, "/p/T.DB: \"x\": not a count"},
        ResultCase{"FailurePassedOnUnchanged",
                   []() -> Result<std::string> {
                       Result<> checked = checkCount("0");
                       if (!checked)
                           return checked.failure();
                       return "checked";
                   },
                   false, "no records"},
        ResultCase{"VoidOkPassesOn",
                   []() -> Result<std::string> {
                       Result<> checked = checkCount("3");
                       // "3" succeeds, so this branch does not run; it makes sure that failure()
                       // compiles on a moved Result.
                       if (!checked)
                           return std::move(checked).failure();
                       return "checked";
                   },
                   true, "checked"}),
    [](const testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });

TEST(Result, HoldsMoveOnlyValue)
{
    auto make = []() -> Result<std::unique_ptr<int>> { return std::make_unique<int>(7); };
    Result<std::unique_ptr<int>> result = make();
    ASSERT_TRUE(result);
    // A unique_ptr cannot be copied, so value() on the moved result has to hand over ownership.
    std::unique_ptr<int> taken = std::move(result).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);
}

TEST(Result, ArrowReachesValue)
{
    Result<std::string> result("ABC");
    EXPECT_EQ(result->size(), 3u);
}

TEST(Answer, FailureSetsLastErrorAndAnswersFalse)
{
    // A known earlier error shows whether the call replaced it.
    host::setLastError("earlier");
    EXPECT_FALSE(host::answer(checkCount("x")));
    EXPECT_EQ(host::lastError(), "\"x\": not a count");
}

TEST(Answer, SuccessLeavesLastError)
{
    host::setLastError("earlier");
    EXPECT_TRUE(host::answer(checkCount("2")));
    EXPECT_EQ(host::lastError(), "earlier");
}

TEST(Answer, ValueOrNulloptWithReason)
{
    host::setLastError("earlier");
    EXPECT_EQ(host::answerValue(parseCount("5")), 5);
    // Checked between the two calls, as the second one overwrites it.
    EXPECT_EQ(host::lastError(), "earlier");
    EXPECT_EQ(host::answerValue(parseCount("-")), std::nullopt);
    EXPECT_EQ(host::lastError(), "\"-\": not a count");
}

} // namespace
