// The service journal: what goes in comes out, in order and exactly; it stays bounded and says
// how much it dropped; cut and damaged lines are skipped, never misread.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "JournalTestKit.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using Services::AnalyticsParameter;
using Services::ServiceJournal;
using Services::ServiceRecord;
using ServiceTests::LogLines;
using ServiceTests::ManualClock;
using ServiceTests::Numbered;

// Folder() lies one level below the temporary folder and isn't created here: the journal has to
// make it, and the test of a missing folder depends on its absence.
class Journal : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return dir.path() / "services"; }
  TestSupport::TempDir dir;
  ManualClock clock;
  LogLines log;
};

TEST_F(Journal, RecordsComeBackInOrderWithEveryTypeAndValueIntact) {
  // NaN is unequal to itself, so its record stays out of `written`, where the equality check would
  // fail, and is checked by type and isnan instead.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The leading zeros are placeholders for number and time, which the journal assigns. "controls"
  // ends in two NUL bytes: the length 8 takes in the literal's own terminator after its 7
  // characters, and one more is appended. "utf8" holds a two-byte and a four-byte sequence.
  std::vector<ServiceRecord> written = {
      Numbered(1, 20),
      {0, 0, "analytics", "user_property", "ZUB_ID", std::string("abc"), {}},
      {0, 0, "crash", "breadcrumb", "ZUBLifecycle 12", std::nullopt, {}},
      {0, 0, "analytics", "event", "odd values", std::nullopt,
       {{"tenth", 0.1}, {"max", std::numeric_limits<double>::max()}, {"inf", inf}, {"-inf", -inf},
        {"min64", std::numeric_limits<int64_t>::min()}, {"empty", std::string()}, {"none", std::monostate{}},
        {"controls", std::string("a\nb\t\"c\\", 8) + std::string(1, '\0')}, {"utf8", std::string("\xc3\xa9\xf0\x9f\x98\x80")}}},
      {0, 0, "attribution", "customer_user_id", "", std::string("3|id|1|2|3.0.5||APPLOVIN|,gs01,"), {}},
  };
  {
    // The inner scope closes the journal before the folder is read, as at the end of a launch.
    ServiceJournal journal(Folder(), clock.Settings());
    for (const ServiceRecord& r : written) ASSERT_TRUE(journal.Append(r));
    ASSERT_TRUE(journal.Append({0, 0, "analytics", "event", "nan", std::nullopt, {{"nan", nan}}}));
  }
  const ServiceJournal::Reading reading = ServiceJournal::Read(Folder());
  ASSERT_EQ(reading.records.size(), written.size() + 1);
  for (size_t i = 0; i < written.size(); ++i) {
    ServiceRecord expected = written[i];
    // Numbers start at 1 and the manual clock gives each record a time 1 ms later: for i = 2 that
    // is seq 3 and time 1'700'000'000'002.
    expected.seq = i + 1;
    expected.timeMs = 1'700'000'000'000 + static_cast<int64_t>(i);
    EXPECT_EQ(reading.records[i], expected) << "record " << i;
  }
  const auto& nanValue = reading.records.back().parameters.at(0).value;
  ASSERT_TRUE(std::holds_alternative<double>(nanValue));
  EXPECT_TRUE(std::isnan(std::get<double>(nanValue)));
  // None of the four counts can be negative, so a zero sum means that each one is zero.
  EXPECT_EQ(reading.dropped + reading.missing + reading.torn + reading.damaged, 0u);
}

TEST_F(Journal, BadUtf8IsWrittenAsReplacementCharacters) {
  {
    ServiceJournal journal(Folder(), clock.Settings());
    // The byte 0xff can't occur in valid UTF-8. It alone is replaced, by the three bytes of
    // U+FFFD, and the letters around it survive.
    journal.Append("crash", "non_fatal", "x\xff" "y");
  }
  const auto reading = ServiceJournal::Read(Folder());
  ASSERT_EQ(reading.records.size(), 1u);
  EXPECT_EQ(reading.records[0].name, "x\xef\xbf\xbdy");
}

TEST_F(Journal, NumberingContinuesAcrossLaunches) {
  for (int launch = 0; launch < 3; ++launch) {
    ServiceJournal journal(Folder(), clock.Settings());
    // Expected on opening are 0, 2 and 4. The first launch finds no folder at all and starts from
    // 0.
    EXPECT_EQ(journal.lastSeq(), static_cast<uint64_t>(launch * 2));
    journal.Append(Numbered(launch * 2 + 1));
    journal.Append(Numbered(launch * 2 + 2));
  }
  const auto reading = ServiceJournal::Read(Folder());
  ASSERT_EQ(reading.records.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(reading.records[i].seq, i + 1);
}

// Opening reads the newest segment from its end; what ends it may be longer than a first look.
TEST_F(Journal, NumberingContinuesFromTheLastWholeRecordWhateverLongLinesEndTheSegment) {
  // 20480 bytes, meant to exceed what opening reads from the end of a segment in its first step.
  // If that step grows, this must grow with it.
  const std::string longText(20 * 1024, 'w');
  struct Case {
    const char* what;
    bool longLastRecord;
    std::string tail;  // bytes after the last record
  };
  // The cases vary what opening meets when it looks backwards for the last whole record: a long
  // record, long damage, a long line with no newline at its end, and a long record with damage
  // behind it.
  for (const Case& c : {Case{"a last record longer than a first look", true, ""},
                        Case{"damaged lines after it, longer than a first look", false,
                             std::string(20 * 1024, 'x') + "\n" + "short damage\n"},
                        Case{"a torn line after it, longer than a first look", false, "{\"seq\":" + longText},
                        Case{"a long record, then a little damage", true, "damage\n"}}) {
    // A fresh folder for each case, so numbering starts at 1 again and the last record is number
    // 51.
    const TestSupport::TempDir scratch;
    const auto folder = scratch.path() / "services";
    {
      ServiceJournal journal(folder, clock.Settings());
      for (int i = 1; i <= 50; ++i) journal.Append(Numbered(i));
      ServiceRecord last = Numbered(51);
      if (c.longLastRecord) last.parameters.push_back({"long", longText});
      // The long record must itself fit into a segment. Were it refused, the case would test
      // nothing, so this stops the test.
      ASSERT_TRUE(journal.Append(last)) << c.what;
    }
    {
      // Written behind the closed journal's back, as raw bytes in binary append mode, so the
      // earlier records stay as they were.
      std::ofstream tail(ServiceTests::SegmentFiles(folder).at(0), std::ios::binary | std::ios::app);
      tail << c.tail;
    }
    ServiceJournal journal(folder, clock.Settings());
    // The added bytes take no number in any of the cases, so the last whole record decides.
    EXPECT_EQ(journal.lastSeq(), 51u) << c.what;
    journal.Append(Numbered(52));
    const auto reading = ServiceJournal::Read(folder);
    ASSERT_FALSE(reading.records.empty()) << c.what;
    EXPECT_EQ(reading.records.back().seq, 52u) << c.what;
    // 52 follows 51 directly, so there is no gap to report although unreadable lines may lie
    // between them.
    EXPECT_EQ(reading.missing, 0u) << c.what;
  }
}

TEST_F(Journal, StaysBoundedAndCountsWhatItDropped) {
  const size_t segment = 4096;
  // The length of a typical line, used below to work out how many records a full segment must hold
  // at least.
  const std::string oneLine = Services::EncodeRecordLine(Numbered(100));
  const int total = 300;
  {
    ServiceJournal journal(Folder(), clock.Settings(segment));
    for (int i = 1; i <= total; ++i) ASSERT_TRUE(journal.Append(Numbered(i)));
  }
  size_t bytes = 0;
  for (const auto& file : ServiceTests::SegmentFiles(Folder())) bytes += std::filesystem::file_size(file);
  EXPECT_LE(ServiceTests::SegmentFiles(Folder()).size(), 2u);
  // The bound is two segments, 8192 bytes here, however many records are appended.
  EXPECT_LE(bytes, 2 * segment);
  const auto reading = ServiceJournal::Read(Folder());
  ASSERT_FALSE(reading.records.empty());
  EXPECT_GT(reading.records.size(), segment / oneLine.size()) << "at least the newest full segment is kept";
  // Nothing may vanish uncounted: what is left and what was dropped add up to the 300 appended.
  EXPECT_EQ(reading.dropped + reading.records.size(), static_cast<size_t>(total));
  EXPECT_EQ(reading.missing, 0u);
  for (size_t i = 0; i < reading.records.size(); ++i) {
    // The survivors must be the newest records without a hole. If 250 were dropped, the first one
    // left would have to be number 251.
    ServiceRecord expected = Numbered(static_cast<int>(reading.dropped + i + 1));
    EXPECT_EQ(reading.records[i].name, expected.name);
    EXPECT_EQ(reading.records[i].parameters, expected.parameters);
  }
}

TEST_F(Journal, ATornTailIsSkippedWithANoteAndTheNextLaunchStartsOnANewLine) {
  {
    ServiceJournal journal(Folder(), clock.Settings());
    journal.Append(Numbered(1));
    journal.Append(Numbered(2));
  }
  const auto segment = ServiceTests::SegmentFiles(Folder()).at(0);
  // The whole line is encoded first so that exactly its first half, without a newline, can be
  // appended.
  const std::string whole = Services::EncodeRecordLine(Numbered(3));
  {
    std::ofstream cut(segment, std::ios::binary | std::ios::app);
    cut << whole.substr(0, whole.size() / 2);  // a writer killed in the middle of its line
  }
  auto reading = ServiceJournal::Read(Folder());
  EXPECT_EQ(reading.records.size(), 2u);
  EXPECT_EQ(reading.torn, 1);
  ASSERT_EQ(reading.notes.size(), 1u);
  EXPECT_NE(reading.notes[0].find("cut short"), std::string::npos) << reading.notes[0];

  {
    ServiceJournal journal(Folder(), clock.Settings());
    // Number 3 is free again, so the next record takes it and leaves no gap.
    EXPECT_EQ(journal.lastSeq(), 2u) << "the torn record's number is not taken";
    // The segment still ends in half a line. If this record were appended straight to it, the two
    // would form one unreadable line and the new record would be lost as well.
    journal.Append(Numbered(3));
  }
  reading = ServiceJournal::Read(Folder());
  ASSERT_EQ(reading.records.size(), 3u);
  EXPECT_EQ(reading.records[2].name, "e3");
  EXPECT_EQ(reading.records[2].seq, 3u);
  // The half line is never removed from the file, so each later reading counts it again, still as
  // torn and not as damaged.
  EXPECT_EQ(reading.torn, 1) << "the torn line is still skipped, the record after it read";
  EXPECT_EQ(reading.damaged, 0);
}

TEST_F(Journal, ADamagedLineIsSkippedAndShowsAsMissing) {
  {
    ServiceJournal journal(Folder(), clock.Settings());
    for (int i = 1; i <= 3; ++i) journal.Append(Numbered(i));
  }
  const auto segment = ServiceTests::SegmentFiles(Folder()).at(0);
  std::string bytes = TestSupport::ReadAll(segment);
  // The offset of the first byte after the first newline, where record 2 begins.
  const size_t second = bytes.find('\n') + 1;
  // The choice between 'x' and 'y' ensures that the byte really changes, and neither is a newline,
  // so the line count stays the same. Offset 40 must lie inside record 2; keep that in mind if the
  // line format gets shorter.
  bytes[second + 40] = bytes[second + 40] == 'x' ? 'y' : 'x';  // one byte flipped in record 2
  TestSupport::WriteAll(segment, bytes);
  const auto reading = ServiceJournal::Read(Folder());
  ASSERT_EQ(reading.records.size(), 2u);
  EXPECT_EQ(reading.records[0].name, "e1");
  EXPECT_EQ(reading.records[1].name, "e3");
  EXPECT_EQ(reading.damaged, 1);
  // The same loss shows up twice: as a line that couldn't be read, and as the gap between numbers
  // 1 and 3.
  EXPECT_EQ(reading.missing, 1u);
}

TEST_F(Journal, AReaderDuringWritingSeesAWholePrefixAndChangesNothing) {
  // The small segments let old records be dropped while the test runs, which is why the sum below
  // includes `dropped`.
  ServiceJournal journal(Folder(), clock.Settings(2048));
  for (int i = 1; i <= 100; ++i) {
    journal.Append(Numbered(i));
    if (i % 7 != 0) continue;
    const auto reading = ServiceJournal::Read(Folder());
    ASSERT_FALSE(reading.records.empty());
    // The newest record must be visible although the journal is still open, so an append can't
    // leave it waiting in a buffer of the writer.
    EXPECT_EQ(reading.records.back().seq, static_cast<uint64_t>(i));
    EXPECT_EQ(reading.dropped + reading.records.size(), static_cast<size_t>(i));
    EXPECT_EQ(reading.torn + reading.damaged, 0);
  }
  // Reading in between must not have stopped the writer or cost it a record.
  EXPECT_TRUE(journal.recording());
  EXPECT_EQ(journal.skipped(), 0u);
}

TEST_F(Journal, AFolderDeletedUnderItIsMadeAgainAndNumberingGoesOn) {
  ServiceJournal journal(Folder(), clock.Settings());
  journal.Append(Numbered(1));
  // The journal is still open here. On POSIX systems a handle to a deleted file keeps accepting
  // writes, so a successful write alone wouldn't prove that the record can be found again.
  std::filesystem::remove_all(Folder());
  EXPECT_TRUE(journal.Append(Numbered(2)));
  const auto reading = ServiceJournal::Read(Folder());
  ASSERT_EQ(reading.records.size(), 1u);
  EXPECT_EQ(reading.records[0].name, "e2");
  // The first record left has number 2, so one came before it. With no older record on either side
  // of a gap, it counts as dropped and not as missing.
  EXPECT_EQ(reading.dropped, 1u) << "the deleted record counts as dropped";
}

TEST_F(Journal, AFolderThatCannotBeMadeSkipsWithOneLineAndResumes) {
  // A plain file in the middle of the path makes creating the folder fail whatever rights the test
  // runs with, which changed permissions would not do for root.
  TestSupport::WriteAll(dir.path() / "blocker", "a file where the folder should be");
  const auto folder = dir.path() / "blocker" / "services";
  ServiceJournal journal(folder, clock.Settings());
  // Each append reports its failure, but the log gets a single line for the whole run of them.
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(journal.Append(Numbered(i)));
  EXPECT_FALSE(journal.recording());
  EXPECT_EQ(journal.skipped(), 5u);
  EXPECT_EQ(log.Count("recording stopped"), 1) << log.All();

  std::filesystem::remove(dir.path() / "blocker");
  // The same journal object recovers by itself, so each append has to try the folder again.
  EXPECT_TRUE(journal.Append(Numbered(6)));
  EXPECT_TRUE(journal.recording());
  EXPECT_EQ(log.Count("recording resumed"), 1) << log.All();
  EXPECT_NE(log.All().find("5 records were skipped"), std::string::npos) << log.All();
  const auto reading = ServiceJournal::Read(folder);
  // The five skipped records are counted but not kept for later: only e6 reaches the file.
  ASSERT_EQ(reading.records.size(), 1u);
  EXPECT_EQ(reading.records[0].name, "e6");
}

TEST_F(Journal, AMissingFolderReadsAsNoRecordsAndIsNotCreated) {
  // No journal is opened in this test. Read works from the folder alone and must leave the disk as
  // it found it.
  const auto reading = ServiceJournal::Read(Folder());
  EXPECT_TRUE(reading.records.empty());
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(Journal, ARecordTooLargeForASegmentIsRefused) {
  ServiceJournal journal(Folder(), clock.Settings(1024));
  // The name alone has 2000 bytes and a segment holds 1024, so starting a new segment wouldn't
  // help.
  EXPECT_FALSE(journal.Append("crash", "non_fatal", std::string(2000, 'x')));
  // A refusal concerns that one record. The journal goes on recording, and the reading below finds
  // just this one.
  EXPECT_TRUE(journal.Append(Numbered(2)));
  EXPECT_EQ(log.Count("too large"), 1) << log.All();
  EXPECT_EQ(ServiceJournal::Read(Folder()).records.size(), 1u);
}

}  // namespace
