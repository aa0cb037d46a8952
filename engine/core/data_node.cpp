/*
 * Parses JSON text into a tree held by a shared Impl and hands out nodes that point into it. A
 * node shares ownership of the tree, so it may outlive its DataDocument, and it carries the path
 * that led to it, which Fail puts into the error. The tree is not changed after Parse, which keeps
 * the nodes' raw pointers valid.
 */
#include "engine/core/data_node.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vl {

using Json = nlohmann::json;

struct DataDocument::Impl {
  std::string file;
  Json json;
};

namespace {
// Nodes hold their value as void* so that the JSON library stays out of the header; the pointer
// must be to a Json inside the document's tree.
const Json& J(const void* p) { return *static_cast<const Json*>(p); }
std::string KindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}
}  // namespace

// The base class is built first, so file and path are still whole when the text is put together
// and are moved into the members afterwards.
DataError::DataError(std::string file, std::string path, const std::string& message)
    : std::runtime_error(file + ": " + (path.empty() ? std::string("(root)") : path) + ": " + message),
      file_(std::move(file)),
      path_(std::move(path)),
      message_(message) {}

DataDocument DataDocument::Load(const std::string& file) {
  // An empty file opens without error and then fails in Parse as a syntax error.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(file, "", "cannot open the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Parse(buffer.str(), file);
}

DataDocument DataDocument::Parse(std::string_view text, std::string file) {
  auto impl = std::make_shared<Impl>();
  impl->file = std::move(file);
  try {
    impl->json = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::out_of_range& e) {
    // A number too large for a double ("1e400") is the reader's own range error, not a syntax error.
    throw DataError(impl->file, "", std::string("number out of range: ") + e.what());
  } catch (const Json::parse_error& e) {
    // nlohmann reports a byte offset; turn it into a line number a person can find.
    size_t line = 1;
    // With the error at byte 5 and one newline among the first five bytes, the line is 2.
    for (size_t i = 0; i < e.byte && i < text.size(); ++i) line += text[i] == '\n';
    throw DataError(impl->file, "", "syntax error at line " + std::to_string(line) + ": " + e.what());
  }
  DataDocument doc;
  doc.impl_ = std::move(impl);
  return doc;
}

DataNode DataDocument::root() const { return DataNode(impl_, &impl_->json, ""); }
const std::string& DataDocument::file() const { return impl_->file; }

bool DataNode::IsNull() const { return J(value_).is_null(); }
bool DataNode::IsBool() const { return J(value_).is_boolean(); }
bool DataNode::IsNumber() const { return J(value_).is_number(); }
bool DataNode::IsInteger() const { return J(value_).is_number_integer(); }
bool DataNode::IsString() const { return J(value_).is_string(); }
bool DataNode::IsArray() const { return J(value_).is_array(); }
bool DataNode::IsObject() const { return J(value_).is_object(); }

bool DataNode::AsBool() const {
  if (!IsBool()) Fail("expected a boolean, found " + KindName(J(value_)));
  return J(value_).get<bool>();
}
int64_t DataNode::AsInt() const {
  if (!IsInteger()) Fail("expected an integer, found " + KindName(J(value_)));
  const Json& j = J(value_);
  // The parser stores non-negative integers as unsigned, so 9223372036854775808 arrives intact and
  // must be refused here, before the conversion to int64_t would change its value.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    Fail(std::to_string(j.get<uint64_t>()) + " is out of range");
  return j.get<int64_t>();
}
// Integers pass too, so data may say 3 where 3.0 is meant.
double DataNode::AsDouble() const {
  if (!IsNumber()) Fail("expected a number, found " + KindName(J(value_)));
  return J(value_).get<double>();
}
std::string DataNode::AsString() const {
  if (!IsString()) Fail("expected a string, found " + KindName(J(value_)));
  return J(value_).get<std::string>();
}

// Other kinds give 0 instead of an error, so a caller that needs an array must also check IsArray.
size_t DataNode::Size() const {
  const Json& j = J(value_);
  return j.is_array() || j.is_object() ? j.size() : 0;
}

DataNode DataNode::At(size_t index) const {
  const Json& j = J(value_);
  if (!j.is_array()) Fail("expected an array, found " + KindName(j));
  if (index >= j.size()) Fail("index " + std::to_string(index) + " out of range");
  return DataNode(doc_, &j[index], path_ + "[" + std::to_string(index) + "]");
}

// A value that is no object and a name that is absent both give nullopt, but a member that is
// present with the value null gives a node. Below the root, names are joined with a dot; at the
// root the path is the bare name, "speed" and not ".speed".
std::optional<DataNode> DataNode::Member(std::string_view name) const {
  const Json& j = J(value_);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(name);
  if (it == j.end()) return std::nullopt;
  return DataNode(doc_, &*it, path_.empty() ? std::string(name) : path_ + "." + std::string(name));
}

// The error for a missing member carries the path of this node, the object that should hold it.
DataNode DataNode::Require(std::string_view name) const {
  if (!IsObject()) Fail("expected an object, found " + KindName(J(value_)));
  auto m = Member(name);
  if (!m) Fail("missing member '" + std::string(name) + "'");
  return *m;
}

// Members come in sorted key order, not in file order, because nlohmann's default object type is a
// std::map.
void DataNode::ForEachMember(const std::function<void(std::string_view, const DataNode&)>& visit) const {
  const Json& j = J(value_);
  if (!j.is_object()) Fail("expected an object, found " + KindName(j));
  for (auto it = j.begin(); it != j.end(); ++it)
    visit(it.key(), DataNode(doc_, &it.value(), path_.empty() ? it.key() : path_ + "." + it.key()));
}

const std::string& DataNode::file() const { return doc_->file; }
std::string DataNode::Dump() const { return J(value_).dump(); }
void DataNode::Fail(const std::string& message) const { throw DataError(doc_->file, path_, message); }

}  // namespace vl
