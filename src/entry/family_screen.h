// The working state of the family-group screen, shared by its three parts:
// the person half (family_group.cpp), the family blocks below it
// (family_blocks.cpp) and the commands that change families
// (family_commands.cpp).  Not for other screens: they use family_group.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "entry/citations.h"
#include "entry/dates.h"
#include "entry/family_group.h"
#include "entry/notes.h"
#include "entry/person_save.h"
#include "entry/places.h"
#include "session/session.h"
#include "store/record_store.h"

namespace rw::entry {

// Screen rows of the blocks.
constexpr int kPersonTitleRow = 1, kNameRow = 2, kFirstEventRow = 3, kIdRow = 8;
constexpr int kFatherRow = 10, kMotherRow = 11, kSpouseRow = 12, kMarriageRow1 = 13, kMarriageRow2 = 14,
              kStatusRow = 15, kFamilyDivider = 16, kChildrenTop = 17, kHintRow = 24, kPromptRow = 25;

// The marriage shown and the family around the person.
struct FamilyState {
  int parentsShown = 1;  // 1: the parents' marriage, 2: the second
  uint32_t father = 0, mother = 0, previousSibling = 0, nextSibling = 0;
  int relationShown = 0;
  int marriageIndex = 0;  // 1-based; 0 before the first is shown
  uint32_t marriage = 0;  // the marriage shown, 0 when none
  std::array<std::string, 2> dates, places;
  std::string status1 = " ", status2 = " ", statusText = "    ";
  std::array<uint32_t, 24> children{};
  MarriageCitations cites;
  uint32_t spouse = 0;

  std::vector<uint32_t> childList() const;  // the non-empty entries, in order
  int childCount() const { return static_cast<int>(childList().size()); }
};

// Where the command prompt goes next.
enum class Flow { kPrompt, kRestart, kEnd, kFamilyEntry };

class FamilyScreen {
 public:
  FamilyScreen(session::Session& s, PlaceMemory& places);
  FamilyGroupResult run(FamilyGroupCall call);

  // ---- the person half ----
  void drawFrame();
  void clearAll();
  // Reads person n and shows it; false (said on the screen) when there is
  // no such person.  The screen keeps the person it had when the read fails.
  bool load(uint32_t n);
  void showPersonRows();
  void showMarkers();
  void showAge();
  Flow choosePerson(bool refused);
  Flow commandPrompt();
  Flow editPersonFields(int first);
  // Saves the person when modified; false when the save failed (the edits
  // stay on the screen and the person stays shown).
  bool savePerson();
  // The person (when modified) and the marriage shown, in one transaction.
  bool savePersonAndMarriage();
  // The writes of the saves, inside the caller's transaction; a failure
  // marks it failed.  `stored` receives the person as the file held it.
  void writePerson(StoreTransaction& t, store::PersonRecord& stored);
  void writeMarriage(StoreTransaction& t);
  // After a committed person save: the audit lines and the screen's state.
  void personSaved(const store::PersonRecord& stored);
  // Saves, then shows person n; a person that cannot be read is refused.
  Flow moveTo(uint32_t n);
  Flow deletePerson();
  void prompt(const std::string& text, int col = 2);
  void clearRow(int row, int from = 1, int to = 80);
  void put(int row, int col, std::string_view text, bool form);
  // Data text from where the last put ended.
  void putMore(std::string_view text);
  void writeCells(int row, int col, std::string_view text);
  std::string numberField(uint32_t n, int trailing) const;
  void refuse(int message, int row, int col, int seconds);
  void editSecondName();

  // ---- the family blocks ----
  void buildFamily();
  void showParents(uint32_t marriage);
  // The rows of the parents and of the marriage from what is already read.
  void drawParentRows();
  void drawMarriageRows();
  // The whole screen again from what is already read: the store's
  // diagnostics for a broken reference print over the screen during a load.
  void repaintIfOverwritten();
  void showRelationship();
  void showMarriage();  // the marriage at marriageIndex + 1
  void nextMarriage();
  void otherParents();
  void changeRelationship();
  Flow editMarriageFields();
  bool saveMarriage();
  void drawChildren();  // or the notes
  void clearFamilyRows();
  void showMarriageCount();
  std::string spouseNameOf(const store::MarriageRecord& m, uint32_t& spouse);
  bool namesSomeoneElse(const store::MarriageRecord& m) const;

  // ---- the family commands ----
  bool confirm(int message);
  void removeChild();
  void reorderChildren();
  void reorderMarriages();
  void deleteMarriage();
  // Takes the person out of the parents' marriage shown first, on both
  // sides (the second set of parents moves up); false when nothing changed.
  bool dropParents();
  // Drops `marriage` from a person's parents' marriages (moving the second
  // set up when the first goes); false when the person did not name it.
  static bool unlinkChild(store::PersonRecord& child, uint32_t marriage);
  // Numbers typed into order fields; empty when the user left with Esc.
  std::vector<uint32_t> orderFields(const std::vector<uint32_t>& now, const std::vector<std::pair<int, int>>& places,
                                    int width, int notListed, int repeated);

  session::Session& s;
  store::RecordStore& st;
  PlaceMemory& places;
  DateRules rules;
  ScreenPerson p;
  store::PersonRecord loaded;  // the record as the person was loaded
  store::PersonRecord written;  // the record the last writePerson stored
  FamilyState f;
};

// The short name of a list: up to and including the first blank at the
// fourth character or later, at most `limit` characters.
std::string shortName(const std::string& name, size_t limit);


}  // namespace rw::entry
