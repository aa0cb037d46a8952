#include "game/services/desktop_notifications.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace game {
namespace {

using nlohmann::json;

std::string UtcStamp() {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

}  // namespace

DesktopNotificationScheduler::DesktopNotificationScheduler(std::filesystem::path file) : file_(std::move(file)) {
  Load();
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

void DesktopNotificationScheduler::Write() const {
  if (file_.empty()) return;
  json reminders = json::array();
  for (const LocalNotification& n : pending_)
    reminders.push_back({{"id", n.id},
                         {"title", n.title},
                         {"body", n.body},
                         {"icon", n.largeIcon},
                         {"deliveryLocalTicks", n.deliveryLocal},
                         {"important", n.important}});
  const vl::FileStatus status = vl::AtomicWriteFile(file_, json{{"reminders", reminders}}.dump(1));
  if (!status) vl::LogError("reminders: " + status.error);
}

void DesktopNotificationScheduler::Schedule(const LocalNotification& notification) {
  std::erase_if(pending_, [&](const LocalNotification& n) { return n.id == notification.id; });
  pending_.push_back(notification);
  ++scheduled_;
  Write();
}

void DesktopNotificationScheduler::Cancel(int id) {
  if (std::erase_if(pending_, [id](const LocalNotification& n) { return n.id == id; }) > 0) Write();
}

void DesktopNotificationScheduler::Tick(int64_t localNow) {
  bool changed = false;
  for (;;) {
    // The earliest due reminder first; reminders are few (one per id), so a scan is enough.
    auto due = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (it->deliveryLocal <= localNow && (due == pending_.end() || it->deliveryLocal < due->deliveryLocal))
        due = it;
    if (due == pending_.end()) break;
    const bool onDesktop = desktop_ && desktop_(*due);
    if (!onDesktop && !(toast_ && toast_(*due))) break;  // nothing can show it yet: next frame
    ++shown_;
    shownOnDesktop_ += onDesktop ? 1 : 0;
    vl::Log("reminder shown" + std::string(onDesktop ? " on the desktop: " : " in the game: ") + due->title +
            ": " + due->body);
    pending_.erase(due);
    changed = true;
  }
  if (changed) Write();
}

}  // namespace game
