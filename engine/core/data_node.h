#pragma once
// Read-only view of one value in a parsed data file (configuration assets, templates, levels), carrying the
// file name and the path inside it so every error can say exactly where it is. JSON is the format; the
// parser stays inside data_node.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vl {

// Bad data: "file: path: what was expected".
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string path, const std::string& message);
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_, path_, message_;
};

class DataNode;

// A parsed data file; nodes point into it and keep it alive.
class DataDocument {
 public:
  // Reads and parses a file; a missing file or a syntax error throws DataError naming the file (and line).
  static DataDocument Load(const std::string& file);
  static DataDocument Parse(std::string_view text, std::string file);
  DataNode root() const;
  const std::string& file() const;

  struct Impl;  // the parsed tree (internal)

 private:
  std::shared_ptr<const Impl> impl_;
};

class DataNode {
 public:
  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsInteger() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;

  // Each throws DataError (naming file and path) when the value is of another kind.
  bool AsBool() const;
  int64_t AsInt() const;  // integers only; a float is an error
  double AsDouble() const;
  std::string AsString() const;

  size_t Size() const;  // elements of an array or members of an object
  DataNode At(size_t index) const;
  std::optional<DataNode> Member(std::string_view name) const;
  DataNode Require(std::string_view name) const;  // missing member is a DataError
  void ForEachMember(const std::function<void(std::string_view, const DataNode&)>& visit) const;

  const std::string& file() const;
  const std::string& path() const { return path_; }  // e.g. "children[2].components[0].speed"
  std::string Dump() const;                          // the value as compact JSON text (for messages)
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  friend class DataDocument;
  DataNode(std::shared_ptr<const DataDocument::Impl> doc, const void* value, std::string path)
      : doc_(std::move(doc)), value_(value), path_(std::move(path)) {}
  std::shared_ptr<const DataDocument::Impl> doc_;
  const void* value_;
  std::string path_;
};

}  // namespace vl
