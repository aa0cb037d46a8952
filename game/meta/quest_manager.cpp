/*
 * Keeps the list of given quests in one process-wide State, loads it from the save store on first
 * access and writes it back record by record. GiveQuest takes a snapshot of the tracked variable,
 * QuestData measures against it, and a quest leaves the list through ClaimQuest, RemoveQuest or
 * running out in Tick. RequestToResetQuests, gated by a RealTimeTimer, replaces a section's quests
 * with a new random draw. Positions in the list double as storage keys, so an index holds only
 * until the next removal.
 */
#include "game/meta/quest_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random_source.h"
#include "engine/time/wall_clock.h"
#include "game/meta/quests_config.h"
#include "game/toolkit/prefs.h"

namespace game {

// ---- QuestData -------------------------------------------------------------------------------------------

const Quest* QuestData::Scriptable() const {
  // Looked up by name on every call, so a record holds no pointer into the configuration.
  return ObjectConfig::GetConfig<QuestsConfig>().Find(ScriptableName);
}

namespace {
const VariableData& CurrentOf(const Quest& q) { return VariableTracker::GetDataAnyWay(q.AttachedVariable.Key); }
}  // namespace

float QuestData::Progress() const {
  const Quest* q = Scriptable();
  return q ? q->CompletionType.Progress(StartData, CurrentOf(*q)) : 0.0f;
}
float QuestData::Value() const {
  const Quest* q = Scriptable();
  return q ? q->CompletionType.Value(StartData, CurrentOf(*q)) : 0.0f;
}
float QuestData::StartValue() const {
  const Quest* q = Scriptable();
  return q ? q->CompletionType.StartValue(StartData, CurrentOf(*q)) : 0.0f;
}
// For an attached MaxScore quest with a starting maximum of 5 and a target of 3 this is 8;
// otherwise the start is 0 and this is the target itself.
float QuestData::EndValue() const {
  const Quest* q = Scriptable();
  return q ? StartValue() + q->CompletionType.TargetScore() : 0.0f;
}

// Counts up to Time, the life time at the last Tick, not to the clock, so the figure stands still
// between ticks. With 3600 seconds allowed and 600 elapsed it gives 3000. When the result is
// false, seconds is left untouched.
bool QuestData::TryGetRemainingTime(double& seconds) const {
  const Quest* q = Scriptable();
  if (!q || !q->LifeTime.IsCounted()) return false;
  seconds = static_cast<double>(q->LifeTime.RemainingTicks(StartTime, Time)) /
            static_cast<double>(QuestLifeTime::kTicksPerSecond);
  return true;
}

// ---- Stored form -----------------------------------------------------------------------------------------

namespace {
constexpr size_t kPaddedLength = 640;  // one length for every record: rewriting one never allocates

// Writes a name as the inside of a JSON string, into a std::string or a format buffer alike, and
// returns the advanced iterator for the caller to go on from.
template <class Out>
Out WriteName(Out out, std::string_view text) {
  for (const char c : text) {
    if (c == '"' || c == '\\') *out++ = '\\';
    // Raw control characters are not allowed inside a JSON string and are left out. The cast
    // matters where char is signed: UTF-8 bytes from 0x80 up would otherwise compare as negative
    // and vanish.
    if (static_cast<unsigned char>(c) >= 0x20) *out++ = c;
  }
  return out;
}
}  // namespace

std::string SaveRecord<QuestData>::ToJson(const QuestData& q) {
  std::string text = "{\"ScriptableName\":\"";
  WriteName(std::back_inserter(text), q.ScriptableName);
  text += "\",\"StartData\":" + SaveRecord<VariableData>::ToJson(q.StartData);
  text += fmt::format(",\"StartTime\":{},\"Time\":{}}}", q.StartTime, q.Time);
  return text;
}

// Parses without exceptions: bad text gives a discarded value, which is not an object. All four
// fields must be there with the right type, and a negative time is refused as not unsigned. The
// record is built in d and moved over at the end, so q keeps its old content on failure.
bool SaveRecord<QuestData>::FromJson(std::string_view text, QuestData& q) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  const auto name = j.find("ScriptableName");
  const auto start = j.find("StartData");
  const auto startTime = j.find("StartTime");
  const auto time = j.find("Time");
  if (name == j.end() || !name->is_string() || start == j.end() || !start->is_object() || startTime == j.end() ||
      !startTime->is_number_unsigned() || time == j.end() || !time->is_number_unsigned())
    return false;
  QuestData d;
  d.ScriptableName = name->get<std::string>();
  if (!SaveRecord<VariableData>::FromJson(start->dump(), d.StartData)) return false;
  d.StartTime = startTime->get<uint64_t>();
  d.Time = time->get<uint64_t>();
  q = std::move(d);
  return true;
}

namespace {

// "Quests." + index into a buffer.
std::string_view RecordKey(size_t index, char (&buffer)[48]) {
  // The view returned points into the caller's buffer, which must outlive its use.
  const auto n = fmt::format_to_n(buffer, sizeof buffer, "{}{}", QuestManager::QUESTS_KEY, index);
  return {buffer, std::min(n.size, sizeof buffer)};
}

// Writes the same fields as ToJson, but through stack buffers, then fills up with spaces to
// kPaddedLength. The spaces follow the closing brace, where the JSON parser skips them. The field
// names must match those FromJson looks for.
void StoreRecord(size_t index, const QuestData& q) {
  fmt::basic_memory_buffer<char, 1024> text;
  auto out = fmt::format_to(std::back_inserter(text), "{{\"ScriptableName\":\"");
  out = WriteName(out, q.ScriptableName);
  out = fmt::format_to(out, "\",\"StartData\":");
  char data[512];
  const size_t n = SaveRecord<VariableData>::WriteJson(q.StartData, data);
  text.append(data, data + n);
  fmt::format_to(std::back_inserter(text), ",\"StartTime\":{},\"Time\":{}}}", q.StartTime, q.Time);
  while (text.size() < kPaddedLength) text.push_back(' ');
  char key[48];
  SaveSystem::Save(RecordKey(index, key), std::string_view(text.data(), text.size()));
}

// The one instance is reached through S(). toRemove is a member so that Tick can reuse its
// capacity.
struct State {
  bool loaded = false;
  std::vector<QuestData> quests;
  std::vector<size_t> toRemove;
  CallbackList<const QuestData&, int> completionTimeOut, questRemoved;
  CallbackList<const QuestData&> questReceived;
  CallbackList<> anyChanged;
  int claimed = 0;
  vl::RandomStream rng;
  bool rngMade = false;
  State() {
    quests.reserve(16);
    toRemove.reserve(16);
  }
};
State& S() {
  static State s;
  return s;
}


}  // namespace

bool QuestManager::IsAutoSave = true;

int64_t QuestClockNow() {
  if (vl::Engine* engine = vl::Engine::Instance()) return engine->wallClock().UtcNow();
  return vl::SystemWallClock().UtcNow();
}

std::vector<QuestData>& QuestManager::QuestsData() {
  if (!S().loaded) LoadQuests();
  return S().quests;
}

void QuestManager::LoadQuests() {
  State& s = S();
  // Set before anything else: SaveQuestsData below goes through QuestsData, which would otherwise
  // start the load again without end.
  s.loaded = true;
  s.quests.clear();
  const int count = SaveSystem::Load<int>(QUESTS_COUNT_KEY, 0);
  bool dropped = false;
  for (int i = 0; i < count; ++i) {
    char key[48];
    QuestData q = SaveSystem::Load<QuestData>(RecordKey(static_cast<size_t>(i), key), QuestData{});
    if (q.ScriptableName.empty()) {
      dropped = true;  // unreadable or missing: SaveSystem said so
      continue;
    }
    if (!q.Scriptable()) {
      vl::LogWarning(fmt::format("Quests: the stored quest '{}' is no longer in QuestsConfig; dropped",
                                 q.ScriptableName));
      dropped = true;
      continue;
    }
    s.quests.push_back(std::move(q));
  }
  // Rewrites the list so that the survivors close the gaps: when record 1 of 0 to 2 is dropped,
  // the old record 2 is stored again as 1, with a count of 2.
  if (dropped) SaveQuestsData();
}

void QuestManager::GiveQuest(const Quest* quest) {
  if (!quest) throw std::invalid_argument("quest is null");
  State& s = S();
  // Loads the stored list first; a load coming after push_back would clear the new quest away.
  QuestsData();
  QuestData q;
  q.ScriptableName = quest->Name;
  // The clamp keeps a negative clock value from turning into a huge unsigned one. A RealTime quest
  // starts at now; an InGameTime one starts at 0 and collects play time from there.
  const uint64_t start = quest->LifeTime.IsCounted()
                             ? quest->LifeTime.InitStartTime(static_cast<uint64_t>(std::max<int64_t>(QuestClockNow(), 0)))
                             : 0;
  q.StartData = quest->AttachedVariable.GetData();
  q.StartTime = q.Time = start;
  s.quests.push_back(std::move(q));
  // The count and the new last record are enough, as the earlier indexes have not moved. They are
  // written whatever IsAutoSave says.
  SaveSystem::Save<int>(QUESTS_COUNT_KEY, static_cast<int>(s.quests.size()));
  StoreRecord(s.quests.size() - 1, s.quests.back());
  s.questReceived.Invoke(s.quests.back());
  s.anyChanged.Invoke();
}

// Listeners of QuestRemoved still find the record in place; AnyQuestDataChanged follows once it is
// erased. The erase moves later quests down by one, so the whole list is saved again. An index out
// of range does nothing.
void QuestManager::RemoveQuest(size_t index) {
  State& s = S();
  if (index >= QuestsData().size()) return;
  int i = static_cast<int>(index);
  s.questRemoved.Invoke(s.quests[index], i);
  s.quests.erase(s.quests.begin() + static_cast<std::ptrdiff_t>(index));
  s.anyChanged.Invoke();
  if (IsAutoSave) SaveQuestsData();
}

bool QuestManager::ClaimQuest(size_t index) {
  if (index >= QuestsData().size()) return false;
  const QuestData& q = S().quests[index];
  const Quest* quest = q.Scriptable();
  if (!quest || !q.IsCompleted()) return false;
  CurrencyReward reward = quest->Reward;  // taking changes nothing of the quest itself
  reward.TakeReward();
  ++S().claimed;
  // Erases the record that q refers to, so q must not be used after this line.
  RemoveQuest(index);
  Prefs().CommitSoon();  // the quest gone from the list reaches the file with its reward, in this frame
  return true;
}

// Advances the counted life times, collects the quests that ran out and erases them after the
// loop. They are announced through CompletionTimeOut, not QuestRemoved. A CompletionTimeOut
// listener must not add or remove quests, since q and the collected indexes refer to the list
// being walked.
void QuestManager::Tick(float dt) {
  State& s = S();
  std::vector<QuestData>& quests = QuestsData();
  s.toRemove.clear();
  const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(QuestClockNow(), 0));
  for (size_t i = 0; i < quests.size(); ++i) {
    QuestData& q = quests[i];
    const Quest* quest = q.Scriptable();
    if (!quest || !quest->LifeTime.IsCounted()) continue;
    if (quest->LifeTime.type == QuestLifeTimeType::RealTime) {
      // Time spent with the game closed counts too: the first tick after a load jumps to the
      // present.
      q.Time = now;
    } else {
      // Whole seconds go to Time and the rest waits in inGameFraction. With ticks of 0.75 seconds
      // the first adds nothing; the second makes 1.5, adds 1 and keeps 0.5.
      q.inGameFraction += std::max(dt, 0.0f);
      const float whole = std::floor(q.inGameFraction);
      q.inGameFraction -= whole;
      q.Time += static_cast<uint64_t>(whole) * QuestLifeTime::kTicksPerSecond;
    }
    if (quest->LifeTime.Progress(q.StartTime, q.Time) >= 1.0f) {
      s.toRemove.push_back(i);
      int index = static_cast<int>(i);
      s.completionTimeOut.Invoke(q, index);
    }
  }
  // From the back, so that an erase does not shift the indexes still to come: with 1 and 3
  // collected, 3 goes first and 1 still names the same quest.
  for (auto it = s.toRemove.rbegin(); it != s.toRemove.rend(); ++it)
    quests.erase(quests.begin() + static_cast<std::ptrdiff_t>(*it));
  if (IsAutoSave) SaveQuestsData();
  s.anyChanged.Invoke();
}

// Records past the new count stay in the store, but LoadQuests reads only up to the count.
void QuestManager::SaveQuestsData() {
  const std::vector<QuestData>& quests = QuestsData();
  SaveSystem::Save<int>(QUESTS_COUNT_KEY, static_cast<int>(quests.size()));
  for (size_t i = 0; i < quests.size(); ++i) StoreRecord(i, quests[i]);
}

CallbackList<const QuestData&, int>& QuestManager::CompletionTimeOut() { return S().completionTimeOut; }
CallbackList<const QuestData&>& QuestManager::QuestReceived() { return S().questReceived; }
CallbackList<const QuestData&, int>& QuestManager::QuestRemoved() { return S().questRemoved; }
CallbackList<>& QuestManager::AnyQuestDataChanged() { return S().anyChanged; }
int QuestManager::claimedCount() { return S().claimed; }

// Listeners and the random stream are kept.
void QuestManager::ResetForTests() {
  State& s = S();
  s.loaded = false;
  s.quests.clear();
  s.claimed = 0;
  IsAutoSave = true;
}

// ---- RealTimeTimer ---------------------------------------------------------------------------------------

namespace {
struct TimerRecord {
  int64_t DataForSerializable = 0;
};
}  // namespace

// Stands outside the unnamed namespace because a specialization has to be declared in a namespace
// that encloses its template.
template <>
struct SaveRecord<TimerRecord> {
  static std::string ToJson(const TimerRecord& r) { return fmt::format("{{\"DataForSerializable\":{}}}", r.DataForSerializable); }
  static bool FromJson(std::string_view text, TimerRecord& r) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const auto it = j.is_object() ? j.find("DataForSerializable") : j.end();
    if (!j.is_object() || it == j.end() || !it->is_number_integer()) return false;
    r.DataForSerializable = it->get<int64_t>();
    return true;
  }
};

// The updater asks every second and the quests popup at every change: a parse each time would allocate in
// play, so the record is parsed again only when its stored text is not the one seen last.
int64_t RealTimeTimer::StoredStart() {
  std::string_view text;
  // Without a text to peek at, an existing key is loaded the ordinary way and a missing one gives
  // 0, a start so old that IsTimeOut finds the period over.
  if (!SaveSystem::PeekText(PrefsKey, text))
    return SaveSystem::HasKey(PrefsKey) ? SaveSystem::Load<TimerRecord>(PrefsKey, TimerRecord{}).DataForSerializable : 0;
  if (seen_ && text == seenText_) return seenStart_;
  seenText_.assign(text);
  seenStart_ = SaveSystem::Load<TimerRecord>(PrefsKey, TimerRecord{}).DataForSerializable;  // reports a bad one
  seen_ = true;
  return seenStart_;
}

bool RealTimeTimer::IsTimeOut() {
  start_ = StoredStart();
  const int64_t now = QuestClockNow();
  if (start_ > now) {
    // The clock went back past the start: the period starts again now rather than waiting for the old date.
    ResetTimerToNow();
    return false;
  }
  // The division drops the part second and the comparison is strict: with a period of 60, 60.9
  // seconds elapsed are not over yet, 61 are.
  return (now - start_) / vl::kTicksPerSecond > static_cast<int64_t>(DurationInSeconds);
}

void RealTimeTimer::ResetTimerToNow() {
  start_ = QuestClockNow();
  SaveSystem::Save(PrefsKey, TimerRecord{start_});
}

// start_ is 0 until IsTimeOut or ResetTimerToNow has run, so one of them has to come first. The
// duration is widened to 64 bits before it is multiplied, as the ticks of a single day do not fit
// in 32.
double RealTimeTimer::RemainingSeconds() const {
  return static_cast<double>(start_ + static_cast<int64_t>(DurationInSeconds) * vl::kTicksPerSecond - QuestClockNow()) /
         static_cast<double>(vl::kTicksPerSecond);
}

// ---- Sections --------------------------------------------------------------------------------------------

bool PoolHas(const QuestsTypeInfo& info, std::string_view name) {
  return std::find(info.Quests.begin(), info.Quests.end(), name) != info.Quests.end();
}

bool RequestToResetQuests(RealTimeTimer& timer, const QuestsTypeInfo& info) {
  if (!timer.IsTimeOut()) return false;
  timer.ResetTimerToNow();
  std::vector<QuestData>& quests = QuestManager::QuestsData();
  // Backwards, because RemoveQuest shifts what follows. Completed quests whose reward was not
  // claimed go as well.
  for (size_t i = quests.size(); i-- > 0;)
    if (PoolHas(info, quests[i].ScriptableName)) QuestManager::RemoveQuest(i);
  const QuestsConfig& config = ObjectConfig::GetConfig<QuestsConfig>();
  size_t n = static_cast<size_t>(std::max(info.AddedQuestCount, 0));
  // Equality counts here too: 5 quests asked from a pool of 5 log the warning and leave n at 5.
  if (n >= info.Quests.size()) {
    vl::LogWarning("массив квестов меньше чем количество добавляемых квестов");
    n = info.Quests.size();
  }
  std::vector<const Quest*> pool;
  pool.reserve(info.Quests.size());
  for (const std::string& name : info.Quests)
    if (const Quest* q = config.Find(name)) pool.push_back(q);
  State& s = S();
  if (!s.rngMade) {
    s.rng = vl::RandomSource::Global().Next("Quests");
    s.rngMade = true;
  }
  // Shuffles from the last place down; the first n places are then the draw, and no pool entry
  // comes up twice in it.
  for (size_t k = pool.size(); k >= 2; --k)
    std::swap(pool[k - 1], pool[static_cast<size_t>(s.rng.Int(0, static_cast<int>(k) - 1))]);
  for (size_t i = 0; i < n && i < pool.size(); ++i) QuestManager::GiveQuest(pool[i]);
  return true;
}

}  // namespace game
