// PostgREST query-string parser (see query_parser.h).
#include "rest/query_parser.h"

#include <charconv>

#include "rest/values.h"

namespace quill::server {
namespace {

tl::unexpected<RestError> parseError(const std::string& what, const std::string& details = "") {
  return restError(400, "PGRST100", "\"failed to parse " + what + "\"",
                   details.empty() ? std::nullopt : std::optional<std::string>(details));
}

std::string trim(std::string_view text) {
  size_t start = 0, end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(start, end - start));
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Splits on commas outside double quotes and parentheses.
std::vector<std::string> splitTopLevel(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted && ch == '\\' && i + 1 < text.size()) {
      current += ch;
      current += text[++i];
      continue;
    }
    if (ch == '"') quoted = !quoted;
    if (!quoted && ch == '(') ++depth;
    if (!quoted && ch == ')') --depth;
    if (!quoted && depth == 0 && ch == ',') {
      parts.push_back(current);
      current.clear();
    } else {
      current += ch;
    }
  }
  parts.push_back(current);
  return parts;
}

std::string unquote(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
  std::string out;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '\\' && i + 2 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::optional<CompareOp> comparison(std::string_view op) {
  if (op == "eq") return CompareOp::Eq;
  if (op == "neq") return CompareOp::Neq;
  if (op == "gt") return CompareOp::Gt;
  if (op == "gte") return CompareOp::Gte;
  if (op == "lt") return CompareOp::Lt;
  if (op == "lte") return CompareOp::Lte;
  if (op == "like") return CompareOp::Like;
  if (op == "ilike") return CompareOp::ILike;
  if (op == "in") return CompareOp::In;
  if (op == "is") return CompareOp::IsNull;
  return std::nullopt;
}

std::string likePattern(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch == '*') ch = '%';
  }
  return out;
}

RestResult<Predicate> isCondition(const ColumnDef& column, const std::string& value) {
  const std::string v = lowered(value);
  Condition c{column.name, CompareOp::IsNull, {}};
  bool negated = false;
  if (v == "true") {
    c.op = CompareOp::IsTrue;
  } else if (v == "false") {
    c.op = CompareOp::IsFalse;
  } else if (v == "not_null") {
    negated = true;
  } else if (v != "null" && v != "unknown") {
    return parseError("filter (is." + value + ")",
                      "unexpected \"" + value + "\" expecting null or trilean value");
  }
  Predicate p = Predicate::leaf(std::move(c));
  p.negated = negated;
  return p;
}

// Builds the condition `column <op> value` with the value converted to the column type.
RestResult<Predicate> buildCondition(const TableDef& table, const std::string& columnName,
                                     bool negated, const std::string& opName,
                                     const std::string& value) {
  const ColumnDef* column = table.column(columnName);
  if (!column || column->secret) return unknownColumn(table.name, columnName);
  const auto op = comparison(opName);
  if (!op) return parseError("filter (" + opName + "." + value + ")", "unknown operator");
  RestResult<Predicate> result = Predicate{};
  if (*op == CompareOp::IsNull) {
    result = isCondition(*column, value);
  } else if (*op == CompareOp::In) {
    auto items = parseInList(value);
    if (!items) return tl::unexpected(items.error());
    Condition c{column->name, CompareOp::In, {}};
    for (const auto& item : *items) {
      auto v = valueFromText(*column, item);
      if (!v) return tl::unexpected(v.error());
      c.values.push_back(std::move(*v));
    }
    result = Predicate::leaf(std::move(c));
  } else if (*op == CompareOp::Like || *op == CompareOp::ILike) {
    result = Predicate::leaf(Condition{column->name, *op, {likePattern(value)}});
  } else {
    auto v = valueFromText(*column, value);
    if (!v) return tl::unexpected(v.error());
    result = Predicate::leaf(Condition{column->name, *op, {std::move(*v)}});
  }
  if (result && negated) result->negated = !result->negated;
  return result;
}

// Top-level filter value: "[not.]op.value" where the value is everything after "op.".
RestResult<Predicate> parseFilter(const TableDef& table, const std::string& column,
                                  std::string_view expr) {
  bool negated = false;
  if (expr.substr(0, 4) == "not.") {
    negated = true;
    expr.remove_prefix(4);
  }
  const size_t dot = expr.find('.');
  if (dot == std::string_view::npos) {
    return parseError("filter (" + std::string(expr) + ")", "expecting operator.value");
  }
  return buildCondition(table, column, negated, std::string(expr.substr(0, dot)),
                        std::string(expr.substr(dot + 1)));
}

// Parses one node of a logic tree: "[not.](and|or)(...)" or "field.[not.]op.value".
RestResult<Predicate> parseTreeNode(const TableDef& table, std::string_view node, int depth);

// Logic trees nest at most this deep; deeper input is refused rather than recursed into.
constexpr int kMaxTreeDepth = 16;

RestResult<Predicate> parseTreeList(const TableDef& table, std::string_view inner,
                                    Predicate::Kind kind, bool negated, int depth) {
  if (depth > kMaxTreeDepth) return parseError("logic tree", "nested too deeply");
  Predicate group;
  group.kind = kind;
  group.negated = negated;
  for (const auto& part : splitTopLevel(inner)) {
    auto child = parseTreeNode(table, trim(part), depth);
    if (!child) return child;
    group.children.push_back(std::move(*child));
  }
  return group;
}

RestResult<Predicate> parseLogicValue(const TableDef& table, std::string_view value,
                                      Predicate::Kind kind, bool negated, int depth) {
  const std::string text = trim(value);
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
    return parseError("logic tree (" + text + ")", "expecting \"(\"");
  }
  return parseTreeList(table, std::string_view(text).substr(1, text.size() - 2), kind, negated,
                       depth + 1);
}

RestResult<Predicate> parseTreeNode(const TableDef& table, std::string_view node, int depth) {
  bool negated = false;
  if (node.substr(0, 4) == "not.") {
    negated = true;
    node.remove_prefix(4);
  }
  for (const auto& [word, kind] :
       {std::pair{"and", Predicate::Kind::And}, std::pair{"or", Predicate::Kind::Or}}) {
    const std::string prefix = std::string(word) + "(";
    if (node.substr(0, prefix.size()) == prefix) {
      return parseLogicValue(table, node.substr(prefix.size() - 1), kind, negated, depth);
    }
  }
  const size_t dot = node.find('.');
  if (dot == std::string_view::npos) {
    return parseError("logic tree (" + std::string(node) + ")", "expecting field.operator.value");
  }
  std::string_view expr = node.substr(dot + 1);
  bool innerNegated = false;
  if (expr.substr(0, 4) == "not.") {
    innerNegated = true;
    expr.remove_prefix(4);
  }
  const size_t opEnd = expr.find('.');
  if (opEnd == std::string_view::npos) {
    return parseError("logic tree (" + std::string(node) + ")", "expecting operator.value");
  }
  const std::string op(expr.substr(0, opEnd));
  const std::string rawValue = trim(expr.substr(opEnd + 1));
  const std::string value = op == "in" ? rawValue : unquote(rawValue);
  auto leaf = buildCondition(table, trim(node.substr(0, dot)), innerNegated, op, value);
  if (leaf && negated) leaf->negated = !leaf->negated;
  return leaf;
}

RestResult<std::vector<SelectItem>> parseSelect(const TableDef& table, std::string_view text) {
  std::vector<SelectItem> items;
  for (const auto& rawItem : splitTopLevel(text)) {
    std::string item = trim(rawItem);
    if (item.find('(') != std::string::npos || item.find("->") != std::string::npos) {
      return parseError("select (" + item + ")",
                        "embedded resources and JSON paths are not served");
    }
    if (item == "*" || item.empty()) {
      for (const auto& c : table.columns) items.push_back({c.name, &c});
      continue;
    }
    std::string alias;
    const size_t colon = item.find(':');
    if (colon != std::string::npos && item.compare(colon, 2, "::") != 0) {
      alias = item.substr(0, colon);
      item = item.substr(colon + 1);
    }
    const size_t cast = item.find("::");
    if (cast != std::string::npos) item = item.substr(0, cast);
    item = unquote(item);
    const ColumnDef* column = table.column(item);
    if (!column) return unknownColumn(table.name, item);
    items.push_back({alias.empty() ? item : alias, column});
  }
  return items;
}

RestResult<std::vector<OrderTerm>> parseOrder(const TableDef& table, std::string_view text) {
  std::vector<OrderTerm> terms;
  for (const auto& rawTerm : splitTopLevel(text)) {
    std::vector<std::string> parts;
    std::string_view rest = rawTerm;
    for (size_t dot; (dot = rest.find('.')) != std::string_view::npos;
         rest.remove_prefix(dot + 1)) {
      parts.push_back(trim(rest.substr(0, dot)));
    }
    parts.push_back(trim(rest));
    const std::string column = unquote(parts[0]);
    const ColumnDef* def = table.column(column);
    if (!def || def->secret) return unknownColumn(table.name, column);
    OrderTerm term{column, false, false};
    std::optional<bool> nullsFirst;
    for (size_t i = 1; i < parts.size(); ++i) {
      if (parts[i] == "asc") term.descending = false;
      else if (parts[i] == "desc") term.descending = true;
      else if (parts[i] == "nullsfirst") nullsFirst = true;
      else if (parts[i] == "nullslast") nullsFirst = false;
      else return parseError("order (" + rawTerm + ")", "unexpected \"" + parts[i] + "\"");
    }
    term.nullsFirst = nullsFirst.value_or(term.descending);
    terms.push_back(term);
  }
  return terms;
}

RestResult<int64_t> parseCount(const std::string& name, const std::string& text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
    return parseError(name + " (" + text + ")", "expecting a non-negative integer");
  }
  return value;
}

std::vector<std::string> parseNameList(std::string_view text) {
  std::vector<std::string> names;
  for (const auto& part : splitTopLevel(text)) names.push_back(unquote(trim(part)));
  return names;
}

RestResult<std::vector<std::string>> checkedNames(const TableDef& table, std::string_view text) {
  auto names = parseNameList(text);
  for (const auto& name : names) {
    if (!table.column(name)) return unknownColumn(table.name, name);
  }
  return names;
}

bool isReservedKey(const std::string& key) {
  return key == "select" || key == "columns" || key == "on_conflict" || key == "apikey" ||
         key == "order" || key == "limit" || key == "offset";
}

// Applies one reserved parameter to the query.
RestResult<bool> applyReserved(const TableDef& table, const std::string& key,
                               const std::string& value, ParsedQuery& query) {
  if (key == "select") {
    auto items = parseSelect(table, value);
    if (!items) return tl::unexpected(items.error());
    query.select = std::move(*items);
  } else if (key == "order") {
    auto order = parseOrder(table, value);
    if (!order) return tl::unexpected(order.error());
    query.order = std::move(*order);
  } else if (key == "limit" || key == "offset") {
    auto n = parseCount(key, value);
    if (!n) return tl::unexpected(n.error());
    if (key == "limit") {
      query.limit = *n;
    } else {
      query.offset = *n;
    }
  } else if (key == "columns" || key == "on_conflict") {
    auto names = checkedNames(table, value);
    if (!names) return tl::unexpected(names.error());
    (key == "columns" ? query.columns : query.onConflict) = std::move(*names);
  }
  return true;
}

}  // namespace

RestResult<std::vector<std::string>> parseInList(std::string_view text) {
  const std::string list = trim(text);
  if (list.size() < 2 || list.front() != '(' || list.back() != ')') {
    return parseError("filter (in." + list + ")", "expecting \"(\"");
  }
  const std::string_view inner = std::string_view(list).substr(1, list.size() - 2);
  std::vector<std::string> items;
  if (trim(inner).empty()) return items;
  for (const auto& part : splitTopLevel(inner)) {
    const std::string t = trim(part);
    items.push_back(!t.empty() && t.front() == '"' ? unquote(t) : part);
  }
  return items;
}

RestResult<ParsedQuery> parseQuery(const TableDef& table, const QueryParams& params) {
  ParsedQuery query;
  query.where.kind = Predicate::Kind::And;
  for (const auto& c : table.columns) query.select.push_back({c.name, &c});
  for (const auto& [key, value] : params) {
    if (isReservedKey(key)) {
      auto applied = applyReserved(table, key, value, query);
      if (!applied) return tl::unexpected(applied.error());
      continue;
    }
    RestResult<Predicate> filter = Predicate{};
    if (key == "or" || key == "and" || key == "not.or" || key == "not.and") {
      const bool negated = key.rfind("not.", 0) == 0;
      const auto kind = key.ends_with("or") ? Predicate::Kind::Or : Predicate::Kind::And;
      filter = parseLogicValue(table, value, kind, negated, 0);
    } else if (key.find('.') != std::string::npos) {
      return parseError("parameter (" + key + ")", "embedded resources are not served");
    } else {
      filter = parseFilter(table, key, value);
    }
    if (!filter) return tl::unexpected(filter.error());
    query.where.children.push_back(std::move(*filter));
  }
  return query;
}

}  // namespace quill::server
