/*
 * Keeps the pending reminders in memory and mirrors changes to a JSON file. The constructor loads
 * what an earlier run left, Schedule and Cancel edit the list, and Tick shows what is due and
 * removes it; when one of these changed the list, Write hands the whole of it to the background
 * writer. Errors of that worker are logged later, at the next Write or in the destructor. With an
 * empty path there is no writer and reminders live only in memory.
 */
#include "game/services/desktop_notifications.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/background_file_writer.h"

namespace game {
namespace {

using nlohmann::json;

// The time without colons or spaces, fit for the end of a file name.
std::string UtcStamp() {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// A JSON string: quotes, backslashes and control characters escaped; UTF-8 (the Russian texts) as it is.
void AppendString(std::vector<std::uint8_t>& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<std::uint8_t>(c));
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      Append(out, escaped);
    } else {
      out.push_back(static_cast<std::uint8_t>(c));
    }
  }
  out.push_back('"');
}

void AppendInteger(std::vector<std::uint8_t>& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Append(out, std::string_view(digits, static_cast<size_t>(end - digits)));
}

// Room for a handful of reminders (two ids today, about 150 bytes each) without growing.
constexpr size_t kFileRoom = 4096;

}  // namespace

DesktopNotificationScheduler::DesktopNotificationScheduler(std::filesystem::path file)
    : file_(std::move(file)) {
  // Runs before the writer exists, so a damaged file is moved aside before anything can be written
  // over it.
  Load();
  if (file_.empty()) return;
  writer_ = std::make_unique<vl::BackgroundFileWriter>(file_);
  writer_->Reserve(kFileRoom);
  bytes_.reserve(kFileRoom);
}

DesktopNotificationScheduler::~DesktopNotificationScheduler() {
  if (!writer_) return;
  // The flush comes first, so that errors of the last write are there to be logged.
  writer_->Flush();
  for (const std::string& error : writer_->TakeErrors()) vl::LogError("reminders: " + error);
}

void DesktopNotificationScheduler::SetPresenters(Presenter desktop, Presenter toast) {
  desktop_ = std::move(desktop);
  toast_ = std::move(toast);
}

void DesktopNotificationScheduler::Load() {
  std::error_code ec;
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
  const vl::FileBytes bytes = vl::ReadFileBytes(file_, 1 << 20);
  std::string problem = bytes.error;
  // Filled apart from pending_, so an entry that throws halfway leaves no partial list. A missing
  // id, title, body or time throws; a missing icon or importance takes a default.
  std::vector<LocalNotification> read;
  if (problem.empty()) {
    try {
      const json doc = json::parse(bytes.bytes.begin(), bytes.bytes.end());
      for (const json& r : doc.at("reminders")) {
        LocalNotification n;
        n.id = r.at("id").get<int>();
        n.title = r.at("title").get<std::string>();
        n.body = r.at("body").get<std::string>();
        n.largeIcon = r.value("icon", std::string());
        n.deliveryLocal = r.at("deliveryLocalTicks").get<int64_t>();
        n.important = r.value("important", false);  // files written before channels carried urgency
        read.push_back(std::move(n));
      }
    } catch (const json::exception& e) {
      problem = e.what();
    }
  }
  if (problem.empty()) {
    pending_ = std::move(read);
    return;
  }
  std::filesystem::path aside = file_;
  aside += ".damaged-" + UtcStamp();
  std::filesystem::rename(file_, aside, ec);
  vl::LogError(file_.string() + ": the pending reminders cannot be read (" + problem + "); " +
               (ec ? "it could not be moved aside either" : "kept aside as " + aside.string()) +
               ", and no reminder is pending");
}

void DesktopNotificationScheduler::Write() {
  if (!writer_) return;
  for (const std::string& error : writer_->TakeErrors()) vl::LogError("reminders: " + error);
  bytes_.clear();
  // The keys and value types must stay those Load asks for. An empty list gives an empty array,
  // which Load reads as no reminders.
  Append(bytes_, "{\"reminders\": [");
  for (size_t i = 0; i < pending_.size(); ++i) {
    const LocalNotification& n = pending_[i];
    Append(bytes_, i == 0 ? "\n {\"id\": " : ",\n {\"id\": ");
    AppendInteger(bytes_, n.id);
    Append(bytes_, ", \"title\": ");
    AppendString(bytes_, n.title);
    Append(bytes_, ", \"body\": ");
    AppendString(bytes_, n.body);
    Append(bytes_, ", \"icon\": ");
    AppendString(bytes_, n.largeIcon);
    Append(bytes_, ", \"deliveryLocalTicks\": ");
    AppendInteger(bytes_, n.deliveryLocal);
    Append(bytes_, n.important ? ", \"important\": true}" : ", \"important\": false}");
  }
  Append(bytes_, "\n]}\n");
  writer_->Submit(bytes_);
}

void DesktopNotificationScheduler::Schedule(const LocalNotification& notification) {
  // Erasing first keeps ids unique; the replacement goes to the end of the list, and scheduled_
  // counts it as well.
  std::erase_if(pending_, [&](const LocalNotification& n) { return n.id == notification.id; });
  pending_.push_back(notification);
  ++scheduled_;
  Write();
}

void DesktopNotificationScheduler::Cancel(int id) {
  // An unknown id changes nothing and costs no write.
  if (std::erase_if(pending_, [id](const LocalNotification& n) { return n.id == id; }) > 0) Write();
}

void DesktopNotificationScheduler::Tick(int64_t localNow) {
  bool changed = false;
  for (;;) {
    // The earliest due reminder first; reminders are few (one per id), so a scan is enough.
    auto due = pending_.end();
    // With reminders due at 50 and 100 and localNow 120, the one at 50 is shown first; of equal
    // times the one earlier in the list wins.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (it->deliveryLocal <= localNow && (due == pending_.end() || it->deliveryLocal < due->deliveryLocal))
        due = it;
    if (due == pending_.end()) break;
    // The presenters must not call Schedule or Cancel: due points into pending_ and is used again
    // below.
    const bool onDesktop = desktop_ && desktop_(*due);
    // The toast is asked only when the desktop did not show the reminder. Stopping here, instead
    // of trying the later ones, keeps the delivery order.
    if (!onDesktop && !(toast_ && toast_(*due))) break;  // nothing can show it yet: next frame
    ++shown_;
    shownOnDesktop_ += onDesktop ? 1 : 0;
    vl::Log("reminder shown" + std::string(onDesktop ? " on the desktop: " : " in the game: ") + due->title +
            ": " + due->body);
    pending_.erase(due);
    changed = true;
  }
  // One write covers all the reminders shown in this call.
  if (changed) Write();
}

}  // namespace game
