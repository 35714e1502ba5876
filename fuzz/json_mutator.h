#pragma once
// Tree mutations for JSON inputs. Byte flips mostly make text that no longer parses; these keep
// it parseable and change what the loaders see: a value of another type, a number at a limit, a
// key the loaders know, a subtree copied or dropped. That is how type faults are found quickly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace ef::fuzz {

inline const std::vector<std::string>& known_keys() {
  static const std::vector<std::string> keys = {
      "name", "template", "children", "components", "type", "overrides", "layer", "tag", "position",
      "rotation", "scale", "active", "merge", "target", "component", "op", "arg", "objects", "scenes",
      "file", "on_click", "text", "clips", "states", "default_state", "tracks", "keys", "time", "value",
      "path", "property", "interpolation", "loop", "clip", "transitions", "to", "trigger", "speed",
      "parameters", "controller", "enabled", "color", "size", "items", "label"};
  return keys;
}

inline nlohmann::json odd_value(std::mt19937& rng) {
  switch (rng() % 16) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return 0;
    case 3: return -1;
    case 4: return 4294967297LL;
    case 5: return UINT64_MAX;
    case 6: return INT64_MIN;
    case 7: return 1e39;
    case 8: return -0.5;
    case 9: return "";
    case 10: return known_keys()[rng() % known_keys().size()];
    case 11: return nlohmann::json::array();
    case 12: return nlohmann::json::object();
    case 13: return nlohmann::json::array({0, 1, 2});
    case 14: return "../../../../etc/passwd";
    default: return "/[" + std::to_string(rng() % 4) + "]";
  }
}

// Every node of the tree, parents before children.
inline void collect(nlohmann::json& j, std::vector<nlohmann::json*>& out) {
  out.push_back(&j);
  if (j.is_structured())
    for (auto& c : j) collect(c, out);
}

inline void mutate_tree(nlohmann::json& doc, std::mt19937& rng) {
  std::vector<nlohmann::json*> nodes;
  collect(doc, nodes);
  nlohmann::json& n = *nodes[rng() % nodes.size()];
  switch (rng() % 7) {
    case 0: n = odd_value(rng); break;
    case 1:  // a known key with an odd value
      if (n.is_object()) n[known_keys()[rng() % known_keys().size()]] = odd_value(rng);
      else n = odd_value(rng);
      break;
    case 2:  // drop a member
      if (n.is_object() && !n.empty()) {
        auto it = n.begin();
        std::advance(it, static_cast<long>(rng() % n.size()));
        n.erase(it);
      } else if (n.is_array() && !n.empty()) {
        n.erase(n.begin() + static_cast<long>(rng() % n.size()));
      }
      break;
    case 3:  // copy another subtree here: fan-out and odd shapes
      n = *nodes[rng() % nodes.size()];
      break;
    case 4:  // duplicate an element
      if (n.is_array() && !n.empty()) n.push_back(n[rng() % n.size()]);
      break;
    case 5:  // wrap it
      n = (rng() % 2) ? nlohmann::json::array({n}) : nlohmann::json{{"children", nlohmann::json::array({n})}};
      break;
    default:  // nudge a number
      // Wrapping on purpose: the limits are the interesting values.
      if (n.is_number_integer()) n = static_cast<int64_t>(static_cast<uint64_t>(n.get<int64_t>()) + rng() % 5 - 2);
      else if (n.is_number_float()) n = n.get<double>() * 1e10;
      else n = odd_value(rng);
  }
}

// Mutates `data` as JSON when it parses, else as bytes.
inline size_t mutate_json(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  std::mt19937 rng(seed);
  nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded() || rng() % 8 == 0) return LLVMFuzzerMutate(data, size, max_size);
  const int rounds = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < rounds; ++i) mutate_tree(doc, rng);
  const std::string out = doc.dump();
  if (out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

}  // namespace ef::fuzz
