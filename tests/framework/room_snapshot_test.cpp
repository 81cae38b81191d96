// The hall's payloads: the room snapshot stored into the room store (texts that fill their fields,
// bytes after the records and the later of two records in one chair taken, every snapshot whose
// counts or chairs point outside it refused whole), the other payloads' length checks, and
// deciphering under the hall key.
#include "framework/records/hall_payloads.h"
#include "framework/records/room_store.h"
#include "base/system_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/body_bytes.h"
#include "tests/support/hall_test_records.h"

namespace {

using Result = CRoomStore::SnapshotResult;

// Seated records go to the place their chair names, while watchers are kept in the order sent:
// user 200 watches chair 2 yet takes watcher place 0. A chair that the snapshot does not mention
// keeps its old record, which is why chair 1 is filled beforehand.
TEST(RoomSnapshot, StoresTheBlocksTheRecordsByChairAndTheLevelTitles) {
  CRoomStore store;
  UserRecord untouched = MakeUser(555, 1, 0, "旧");
  *store.Users().Seat(1) = untouched;
  SnapshotParts parts = MakeSnapshotParts({MakeUser(100, 0), MakeUser(102, 2), MakeUser(103, 3)},
                                          {MakeUser(200, 2, 1), MakeUser(201, 0, 1)});
  parts.levelTitles = true;
  parts.titles = "新手|高手|";  // two titles, each followed by "|": the empty third ends the list
  const std::vector<BYTE> bytes = SnapshotBytes(parts);

  std::string why;
  // The numbers after the size are the own user id, chair and watcher flag, by which the store
  // looks for the own record.
  EXPECT_EQ(store.StoreSnapshot(bytes.data(), bytes.size(), 102, 2, 0, &why), Result::kStoredWithOwn) << why;

  EXPECT_EQ(store.Room().roomKey, 77);
  EXPECT_STREQ(store.Room().roomName, "双扣一区");
  EXPECT_EQ(store.Table().tableNo, 3);
  EXPECT_EQ(store.Users().GetSeatUserId(0), 100);
  EXPECT_EQ(std::memcmp(store.Users().Seat(1), &untouched, sizeof untouched), 0);  // chair 1 was not in it
  EXPECT_EQ(store.Users().GetSeatUserId(2), 102);
  EXPECT_EQ(store.Users().GetSeatUserId(3), 103);
  EXPECT_EQ(store.Users().Watcher(0)->userId, 200);
  EXPECT_EQ(store.Users().Watcher(1)->userId, 201);
  EXPECT_EQ(store.Users().Watcher(2)->userId, 0);
  EXPECT_EQ(store.LevelTitle(0), "新手");
  EXPECT_EQ(store.LevelTitle(1), "高手");
  EXPECT_EQ(store.LevelTitles().size(), 2u);
  // Asking for a title past the end of the list gives an empty text.
  EXPECT_EQ(store.LevelTitle(2), "");
}

// A snapshot replaces just as many titles as it brings. The first leaves two, since the empty
// third hides the fourth; the second brings one, so title 0 changes and title 1 stays from before.
TEST(RoomSnapshot, AnEmptyTitleEndsTheListAndLaterSnapshotsReplaceTitles) {
  CRoomStore store;
  SnapshotParts parts = MakeSnapshotParts({MakeUser(100, 0)}, {});
  parts.levelTitles = true;
  parts.titles = "一|二||四|";
  std::vector<BYTE> bytes = SnapshotBytes(parts);
  // Whether the own record was found does not matter here, so anything but a refusal will do.
  ASSERT_NE(store.StoreSnapshot(bytes.data(), bytes.size(), 100, 0, 0, nullptr), Result::kRefused);
  EXPECT_EQ(store.LevelTitles().size(), 2u);
  parts.titles = "壹|";
  bytes = SnapshotBytes(parts);
  ASSERT_NE(store.StoreSnapshot(bytes.data(), bytes.size(), 100, 0, 0, nullptr), Result::kRefused);
  EXPECT_EQ(store.LevelTitle(0), "壹");
  EXPECT_EQ(store.LevelTitle(1), "二");
}

// User id, chair and watcher flag must all match. A mismatch does not refuse the snapshot: it is
// stored, and the result just says that the own record was not among its records.
TEST(RoomSnapshot, TheOwnRecordMustMatchTheHandOversChairAndWatcherFlag) {
  const std::vector<BYTE> bytes = SnapshotBytes(MakeSnapshotParts({MakeUser(100, 0)}, {MakeUser(200, 0, 1)}));
  struct Case {
    int userId, chair, watcher;
    Result result;
  } cases[] = {
      {100, 0, 0, Result::kStoredWithOwn},
      {100, 1, 0, Result::kStoredWithoutOwn},  // another chair
      {100, 0, 1, Result::kStoredWithoutOwn},  // another watcher flag
      {200, 0, 1, Result::kStoredWithOwn},     // a watcher of chair 0
      {300, 0, 0, Result::kStoredWithoutOwn},  // not in it at all
  };
  for (const Case& c : cases) {
    CRoomStore store;
    EXPECT_EQ(store.StoreSnapshot(bytes.data(), bytes.size(), c.userId, c.chair, c.watcher, nullptr), c.result)
        << c.userId << " " << c.chair << " " << c.watcher;
  }
}

// Bytes after what the counts need are not read: padding to whole cipher blocks passes unremarked,
// anything more is counted for the log line.
TEST(RoomSnapshot, BytesAfterTheCountsRecordsAreIgnored) {
  // The two blocks take 444 + 176 = 620 bytes and one user record 320, so the exact snapshot has
  // 940. That is 12 bytes into a cipher block, so the padding is 4. The stray byte case adds 5,
  // one more than padding can explain, and then all 5 are counted, not just the one beyond it.
  const std::vector<BYTE> exact = SnapshotBytes(MakeSnapshotParts({MakeUser(100, 0)}, {}));
  struct Case {
    const char* what;
    size_t extra;
    size_t ignored;
  } cases[] = {
      {"exact", 0, 0},
      {"padded to whole blocks", 16 - exact.size() % 16, 0},
      {"a record more than the counts say", 320, 320},
      {"a stray byte", 1 + 16 - exact.size() % 16, 1 + 16 - exact.size() % 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> bytes = exact;
    // The filler is not zero, so an extra record taken by mistake would show up as a watcher with
    // a user id.
    bytes.resize(exact.size() + c.extra, 0x77);
    CRoomStore store;
    // A start value that no case expects shows that the call sets the count even when it is 0.
    size_t ignored = 99;
    std::string why;
    EXPECT_EQ(store.StoreSnapshot(bytes.data(), bytes.size(), 100, 0, 0, &why, &ignored), Result::kStoredWithOwn) << why;
    EXPECT_EQ(ignored, c.ignored);
    EXPECT_EQ(store.Users().GetSeatUserName(0), "user100");
    EXPECT_EQ(store.Users().Watcher(0)->userId, 0) << "the extra record is no watcher";
  }
}

// A snapshot laid out by hand from the hall's layouts, not from the client's own structures: the
// 444-byte room block, the 176-byte table block (+0 table, +8 seated count, +12 watcher count),
// then 320-byte user records (+0 user id, +20 name, +140 table, +144 chair, +148 watcher flag).
std::vector<BYTE> HandLaidSnapshot(const std::vector<std::pair<int, int>>& seated) {
  constexpr size_t kRoom = 444, kTable = 176, kUser = 320;
  BodyBytes bytes(kRoom + kTable + kUser * seated.size());
  bytes.Word(kRoom + 0, 3).Word(kRoom + 8, static_cast<int>(seated.size())).Word(kRoom + 12, 0);
  for (size_t i = 0; i < seated.size(); ++i) {
    // Records follow the two blocks without gaps: the first starts at 620, the second at 940.
    const size_t at = kRoom + kTable + kUser * i;
    const auto [user, chair] = seated[i];
    bytes.Word(at, user).Text(at + 20, "user" + std::to_string(user)).Word(at + 140, 3).Word(at + 144, chair);
  }
  return bytes.Get();
}

// A hall may send two seated records for one chair: the later is taken, once per chair, and the
// chair is named for the log line. The own record replaced so is not in the snapshot any more.
TEST(RoomSnapshot, OfTwoSeatedRecordsInOneChairTheLaterIsTaken) {
  // Each record overwrites what an earlier one put in its chair. In the first case 100 and then
  // 101 take chair 1, so 101 remains and chair 1 is named. Three records in chair 0 name it once,
  // not twice. In the last case 105 replaces the own user 102, so the result is judged by what is
  // left after all records.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> seated;  // user, chair in the order sent
    int ownUser, ownChair;
    Result result;
    std::vector<int> seats;  // the user of chairs 0-3 afterwards
    std::vector<int> twice;
  } cases[] = {
      {"two in chair 1", {{100, 1}, {101, 1}, {102, 2}}, 102, 2, Result::kStoredWithOwn, {0, 101, 102, 0}, {1}},
      {"three in chair 0", {{100, 0}, {101, 0}, {102, 0}, {103, 3}}, 103, 3, Result::kStoredWithOwn,
       {102, 0, 0, 103}, {0}},
      {"two in two chairs each", {{100, 0}, {101, 1}, {102, 0}, {103, 1}}, 103, 1, Result::kStoredWithOwn,
       {102, 103, 0, 0}, {0, 1}},
      {"the own record followed by another", {{102, 2}, {105, 2}}, 102, 2, Result::kStoredWithoutOwn,
       {0, 0, 105, 0}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<BYTE> bytes = HandLaidSnapshot(c.seated);
    CRoomStore store;
    std::string why;
    std::vector<int> twice;
    EXPECT_EQ(store.StoreSnapshot(bytes.data(), bytes.size(), c.ownUser, c.ownChair, 0, &why, nullptr, &twice),
              c.result)
        << why;
    for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(store.Users().GetSeatUserId(chair), c.seats[chair]) << chair;
    EXPECT_EQ(twice, c.twice);
    // The count is not lowered for replaced records: the first case keeps 3 although just two
    // chairs are taken, so it must not be read as the number of occupied chairs.
    EXPECT_EQ(store.Table().seated, static_cast<int>(c.seated.size())) << "the table block as it came";
  }
}

// A text may fill its field without a NUL, as a C record allows: the snapshot is stored and the
// text read to its width, every byte kept.
TEST(RoomSnapshot, TextsThatFillTheirFieldsAreReadToTheirWidth) {
  // Sixteen two-byte characters make 32 bytes and eight make 16, which fill the two fields
  // exactly. The memcpy calls below therefore leave no room for a NUL.
  std::string name, nickname;
  for (int i = 0; i < 16; ++i) name += "满";
  for (int i = 0; i < 8; ++i) nickname += "昵";
  UserRecord seated = MakeUser(101, 1);
  std::memcpy(seated.name, name.data(), sizeof seated.name);
  std::memcpy(seated.nickname, nickname.data(), sizeof seated.nickname);
  UserRecord watcher = MakeUser(200, 1, 1);
  std::memset(watcher.levelTitle, 't', sizeof watcher.levelTitle);
  std::memset(watcher.watchedName, 'w', sizeof watcher.watchedName);
  SnapshotParts parts = MakeSnapshotParts({MakeUser(100, 0), seated}, {watcher});
  std::memset(parts.room.location, 'l', sizeof parts.room.location);
  std::memset(parts.room.roomName, 'r', sizeof parts.room.roomName);
  parts.levelTitles = true;
  // 356 letters, the separator and three letters make 360 bytes, so the last title has neither a
  // "|" nor a NUL behind it.
  parts.titles = std::string(kLevelTitleBlockSize - 4, 'x') + "|abc";  // no NUL in the 360 bytes
  const std::vector<BYTE> bytes = SnapshotBytes(parts);

  CRoomStore store;
  std::string why;
  ASSERT_EQ(store.StoreSnapshot(bytes.data(), bytes.size(), 100, 0, 0, &why), Result::kStoredWithOwn) << why;
  EXPECT_EQ(store.Users().GetSeatUserName(1), name);
  EXPECT_EQ(store.Users().GetSeatDisplayName(1), name + "[" + nickname + "]");
  // The length is given because the field has no NUL; building the string from the pointer alone
  // would read on into what follows.
  EXPECT_EQ(std::string(store.Users().Watcher(0)->levelTitle, 16), std::string(16, 't'));
  EXPECT_EQ(std::string(store.Room().location, 64), std::string(64, 'l'));
  EXPECT_EQ(store.LevelTitle(0), std::string(kLevelTitleBlockSize - 4, 'x'));
  EXPECT_EQ(store.LevelTitle(1), "abc") << "the last title ends with the block";

  // Decoding a single user record must not put a NUL into a full field either, so the whole record
  // is compared.
  UserRecord out{};
  EXPECT_TRUE(DecodeUserRecordPayload(reinterpret_cast<const BYTE*>(&seated), sizeof seated, out, nullptr));
  EXPECT_EQ(std::memcmp(&out, &seated, sizeof out), 0);
}

struct Malformed {
  const char* name;
  std::vector<BYTE> bytes;
};

// Most cases break one thing in a snapshot of four seated users, which is 620 + 4 * 320 = 1900
// bytes long when whole.
std::vector<Malformed> MalformedSnapshots() {
  const std::vector<UserRecord> four = {MakeUser(100, 0), MakeUser(101, 1), MakeUser(102, 2), MakeUser(103, 3)};
  std::vector<Malformed> cases;
  // A case that writes its own counts passes false for setCounts, so that they reach the bytes as
  // written.
  auto add = [&cases](const char* name, SnapshotParts parts, bool setCounts = true) {
    cases.push_back({name, SnapshotBytes(std::move(parts), setCounts)});
  };
  {
    std::vector<BYTE> bytes = SnapshotBytes(MakeSnapshotParts(four, {}));
    // One byte less than the 620 of the two blocks, so the counts themselves cannot be relied on
    // yet.
    bytes.resize(619);
    cases.push_back({"shorter than the two blocks", bytes});
  }
  {
    std::vector<BYTE> bytes = SnapshotBytes(MakeSnapshotParts(four, {}));
    bytes.resize(bytes.size() - 1);
    cases.push_back({"one byte short of its records", bytes});
  }
  {
    SnapshotParts parts = MakeSnapshotParts(four, {});
    parts.table.seated = 9;
    add("seated count 9", parts, false);
  }
  {
    SnapshotParts parts = MakeSnapshotParts(four, {});
    parts.table.seated = 4;
    parts.table.watchers = 65;
    // All 65 records are really sent, so the body is long enough and the number of watchers has to
    // be the ground for refusal.
    for (int i = 0; i < 65; ++i) parts.watchers.push_back(MakeUser(300 + i, 0, 1));
    add("65 watchers", parts, false);
  }
  {
    SnapshotParts parts = MakeSnapshotParts(four, {});
    // A length check alone would let this pass: -1 records would need just 620 - 320 = 300 bytes,
    // and 1900 are there.
    parts.table.seated = -1;
    add("a negative count", parts, false);
  }
  {
    // A count beyond the body.
    SnapshotParts parts = MakeSnapshotParts(four, {});
    parts.table.seated = 4;
    // Seven records counted need 620 + 7 * 320 = 2860 bytes, but 1900 are there.
    parts.table.watchers = 3;
    add("three watchers counted, none sent", parts, false);
  }
  // Count and length agree in these two, so just the chair number is wrong. It picks the place a
  // record is stored in, so it has to be checked at both ends.
  add("chair 8", MakeSnapshotParts({MakeUser(100, 8)}, {}));
  add("chair -1", MakeSnapshotParts({MakeUser(100, -1)}, {}));
  {
    SnapshotParts parts = MakeSnapshotParts(four, {});
    parts.levelTitles = true;
    std::vector<BYTE> bytes = SnapshotBytes(parts);
    // The flag still asks for the 360 bytes of titles after the last record, and the body now ends
    // before them.
    bytes.resize(bytes.size() - kLevelTitleBlockSize);
    cases.push_back({"the title flag without the titles", bytes});
  }
  return cases;
}

// Everything has to be checked before the first byte is stored. A refusal found halfway, such as a
// bad chair in a later record, would otherwise leave a room mixed from two snapshots.
TEST(RoomSnapshot, AMalformedSnapshotIsRefusedWholeAndChangesNothing) {
  for (const Malformed& c : MalformedSnapshots()) {
    SCOPED_TRACE(c.name);
    CRoomStore store;
    // A valid snapshot comes first, so that there is something to lose; its user ids differ from
    // those of the malformed ones, so a record that slipped through would show.
    const std::vector<BYTE> good = SnapshotBytes(MakeSnapshotParts({MakeUser(1, 0), MakeUser(3, 3)}, {MakeUser(9, 0, 1)}));
    ASSERT_EQ(store.StoreSnapshot(good.data(), good.size(), 1, 0, 0, nullptr), Result::kStoredWithOwn);
    // This must be a copy, since a reference would change along with the store and every
    // comparison below would pass.
    CRoomStore before = store;

    std::string why;
    EXPECT_EQ(store.StoreSnapshot(c.bytes.data(), c.bytes.size(), 100, 0, 0, &why), Result::kRefused);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(std::memcmp(&store.Room(), &before.Room(), sizeof(RoomInfo)), 0);
    EXPECT_EQ(std::memcmp(&store.Table(), &before.Table(), sizeof(TableBlock)), 0);
    for (int chair = 0; chair < CUserTable::kSeats; ++chair)
      EXPECT_EQ(std::memcmp(store.Users().Seat(chair), before.Users().Seat(chair), sizeof(UserRecord)), 0) << chair;
    for (int i = 0; i < CUserTable::kWatchers; ++i)
      EXPECT_EQ(std::memcmp(store.Users().Watcher(i), before.Users().Watcher(i), sizeof(UserRecord)), 0) << i;
    EXPECT_EQ(store.LevelTitles(), before.LevelTitles());
  }
}

// The limits are 16 bytes for a quit, 272 for a query reply and 320 for a user record. One byte
// less is refused; more is taken, whether or not it ends on a cipher block (336 and 337). The
// buffer always has 400 bytes, so the decoders can go by the length argument alone.
TEST(HallPayloads, RecordsAreTakenFromPayloadsOfAtLeastTheirLength) {
  struct Case {
    size_t length;
    bool user, quit, reply;
  } cases[] = {
      {15, false, false, false},  {16, false, true, false},  {32, false, true, false},  {33, false, true, false},
      {271, false, true, false},  {272, false, true, true},  {288, false, true, true},  {304, false, true, true},
      {319, false, true, true},   {320, true, true, true},   {336, true, true, true},   {337, true, true, true},
      {400, true, true, true},
  };
  std::vector<BYTE> bytes(400, 0);
  const UserRecord user = MakeUser(7, 1);
  std::memcpy(bytes.data(), &user, sizeof user);
  for (const Case& c : cases) {
    UserRecord record;
    PlayerQuitInfo quit;
    HallQueryReply reply;
    EXPECT_EQ(DecodeUserRecordPayload(bytes.data(), c.length, record, nullptr), c.user) << c.length;
    EXPECT_EQ(DecodePlayerQuit(bytes.data(), c.length, quit, nullptr), c.quit) << c.length;
    EXPECT_EQ(DecodeQueryReply(bytes.data(), c.length, reply, nullptr), c.reply) << c.length;
  }
}

// Unlike the user record, the answer is given a NUL: the field arrives full and is cut to 255
// characters, so it can be used as a C string. The fields beside it stay as sent.
TEST(HallPayloads, AQueryAnswerIsTakenToAt255Characters) {
  HallQueryReply reply{};
  reply.userId = 5;
  reply.token = 0x1234;
  std::memset(reply.answer, 's', sizeof reply.answer);
  HallQueryReply out;
  ASSERT_TRUE(DecodeQueryReply(reinterpret_cast<const BYTE*>(&reply), sizeof reply, out, nullptr));
  EXPECT_EQ(std::strlen(out.answer), 255u);
  EXPECT_EQ(out.token, 0x1234u);
  EXPECT_EQ(out.userId, 5);
}

TEST(HallPayloads, DeciphersUnderTheHallKeyOfTheSettings) {
  SystemSettings settings;
  std::string error;
  // The cipher bytes below belong to the key in this file, so changing that key means making them
  // anew.
  ASSERT_TRUE(LoadSystemSettings(TRUD_SETTINGS_FILE, settings, &error)) << error;
  // Enciphered by the openssl command line: aes-128-ecb, no padding, under trudsys.ini's
  // HallKey, of the player quit {0x11223344, 1234, 5, 2} and 16 zero bytes.
  const std::vector<BYTE> cipher = {0xc9, 0xd7, 0x35, 0xd5, 0x7a, 0x09, 0x8d, 0x47, 0x90, 0x98, 0xba,
                                    0xe1, 0x6f, 0xbe, 0x0e, 0x3e, 0x6e, 0xb6, 0x88, 0xa5, 0xed, 0xeb,
                                    0x44, 0xac, 0x95, 0xd3, 0xaf, 0x20, 0x3c, 0x62, 0xc1, 0xf5};
  // Without padding the plain text is as long as the cipher text, so the output needs the same
  // size.
  std::vector<BYTE> plain(cipher.size());
  ASSERT_TRUE(DecipherHallData(static_cast<int>(cipher.size()), plain.data(), cipher.data(), settings.hallKey));
  PlayerQuitInfo quit;
  // The 32 plain bytes are longer than the 16-byte record; the zero block after it is ignored.
  ASSERT_TRUE(DecodePlayerQuit(plain.data(), plain.size(), quit, nullptr));
  EXPECT_EQ(quit.hallWindow, 0x11223344);
  EXPECT_EQ(quit.userId, 1234);
  EXPECT_EQ(quit.tableNo, 5);
  EXPECT_EQ(quit.chair, 2);

  const PlayerQuitInfo sent = {0x11223344, 1234, 5, 2};
  // The 16-byte record already fills one block, yet the result has 32 bytes: a length that is a
  // multiple of 16 still gets a whole block of zeros added.
  EXPECT_EQ(EncipherHallData(&sent, sizeof sent, settings.hallKey), cipher);
  // Only whole blocks are deciphered.
  EXPECT_FALSE(DecipherHallData(31, plain.data(), cipher.data(), settings.hallKey));
  EXPECT_FALSE(DecipherHallData(0, plain.data(), cipher.data(), settings.hallKey));
}

}  // namespace
