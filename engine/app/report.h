#pragma once
// Report: the JSON summary a run writes with --report. The application fills in its own keys (frames,
// simulatedSeconds, startupMs, sceneBuildIndex, ...) and the game adds its own through
// GameModule::WriteReport. Keys keep the order they were first set in; setting a key again replaces its
// value. Numbers that are not finite are written as null.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl {

class Report;
class ReportArray;

// One value of a report (internal representation; use Report and ReportArray).
struct ReportValue {
  enum class Kind { Null, Bool, Int, UInt, Double, String, Object, Array };
  Kind kind = Kind::Null;
  bool b = false;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0.0;
  std::string s;
  std::unique_ptr<Report> object;
  std::unique_ptr<ReportArray> array;
};

class Report {
 public:
  Report();
  ~Report();
  Report(Report&&) noexcept;
  Report& operator=(Report&&) noexcept;

  void Set(std::string_view key, bool value);
  template <std::signed_integral I>
  void Set(std::string_view key, I value) {
    SetInt(key, static_cast<int64_t>(value));
  }
  template <std::unsigned_integral U>
  requires(!std::same_as<U, bool>) void Set(std::string_view key, U value) {
    SetUInt(key, static_cast<uint64_t>(value));
  }
  void Set(std::string_view key, double value);
  void Set(std::string_view key, float value) { Set(key, static_cast<double>(value)); }
  void Set(std::string_view key, std::string_view value);
  void Set(std::string_view key, const char* value) { Set(key, std::string_view(value)); }
  void Set(std::string_view key, const std::string& value) { Set(key, std::string_view(value)); }
  void SetNull(std::string_view key);

  Report& Object(std::string_view key);      // the nested object under key, made (or made anew) on demand
  ReportArray& Array(std::string_view key);  // the array under key, made (or made anew) on demand

  bool Has(std::string_view key) const;
  const ReportValue* Find(std::string_view key) const;
  size_t size() const { return entries_.size(); }
  const std::vector<std::pair<std::string, ReportValue>>& entries() const { return entries_; }

  std::string ToJson(int indent = 2) const;  // the whole tree as JSON text, ending with a newline

 private:
  void SetInt(std::string_view key, int64_t value);
  void SetUInt(std::string_view key, uint64_t value);
  ReportValue& Slot(std::string_view key);

  std::vector<std::pair<std::string, ReportValue>> entries_;
};

class ReportArray {
 public:
  void Add(bool value);
  template <std::signed_integral I>
  void Add(I value) {
    AddInt(static_cast<int64_t>(value));
  }
  template <std::unsigned_integral U>
  requires(!std::same_as<U, bool>) void Add(U value) { AddUInt(static_cast<uint64_t>(value)); }
  void Add(double value);
  void Add(float value) { Add(static_cast<double>(value)); }
  void Add(std::string_view value);
  void Add(const char* value) { Add(std::string_view(value)); }
  void Add(const std::string& value) { Add(std::string_view(value)); }
  Report& AddObject();
  ReportArray& AddArray();

  size_t size() const { return items_.size(); }
  const std::vector<ReportValue>& items() const { return items_; }

 private:
  void AddInt(int64_t value);
  void AddUInt(uint64_t value);
  std::vector<ReportValue> items_;
};

}  // namespace vl
