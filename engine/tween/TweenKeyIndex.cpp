/*
 * Keeps, for each key, a doubly linked list of record numbers ordered by creation number, and
 * finds the list through a hash table. The links sit in an array indexed by record, so records can
 * be unlinked without a search. A table slot exists just as long as its list has a record: Add
 * claims it, Remove erases it with the last one. Reserve must have covered a record before Add,
 * which otherwise ignores it.
 */
#include "engine/tween/TweenKeyIndex.h"

namespace eng {

void TweenKeyIndex::Reserve(size_t records) {
  if (records <= links_.size()) return;
  links_.resize(records);
  // A key per record at most, the table at most half full.
  size_t want = 16;
  while (want < records * 2) want *= 2;
  // For 200 records the size doubles from 16 to 512, the first power of two not below 400.
  if (want <= slots_.size()) return;
  std::vector<Slot> old(want);
  old.swap(slots_);
  for (const Slot& s : old) {
    if (!s.key) continue;
    // Home masks with the new table's size, so each entry needs a new place.
    size_t i = Home(s.key);
    while (slots_[i].key) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
  }
}

size_t TweenKeyIndex::Home(const void* key) const {
  const uint64_t k = uint64_t(reinterpret_cast<uintptr_t>(key));
  // Aligned pointers share zero low bits; the multiplication spreads the others upwards and the
  // shift takes the mixed ones.
  return size_t((k * 0x9E3779B97F4A7C15ull) >> 24) & (slots_.size() - 1);
}

TweenKeyIndex::Slot* TweenKeyIndex::Find(const void* key) {
  return const_cast<Slot*>(static_cast<const TweenKeyIndex*>(this)->Find(key));
}

const TweenKeyIndex::Slot* TweenKeyIndex::Find(const void* key) const {
  if (slots_.empty()) return nullptr;
  // Ends at an empty slot at the latest, which a half-full table is sure to have.
  for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    if (!slots_[i].key) return nullptr;
    if (slots_[i].key == key) return &slots_[i];
  }
}

void TweenKeyIndex::Add(uint32_t r, const void* key, uint64_t seq) {
  if (!key || r >= links_.size()) return;
  Link& l = links_[r];
  l.key = key;
  l.seq = seq;
  Slot* s = Find(key);
  if (!s) {
    size_t i = Home(key);
    while (slots_[i].key) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {key, r, r};
    l.prev = l.next = kNone;
    return;
  }
  // Nearly always the newest: it goes last.
  uint32_t after = s->tail;
  while (after != kNone && links_[after].seq > seq) after = links_[after].prev;
  // With 3, 7 and 9 listed, a re-keyed record numbered 5 lands between 3 and 7.
  l.prev = after;
  l.next = after == kNone ? s->head : links_[after].next;
  if (l.prev == kNone) s->head = r;
  else links_[l.prev].next = r;
  if (l.next == kNone) s->tail = r;
  else links_[l.next].prev = r;
}

void TweenKeyIndex::Remove(uint32_t r) {
  if (r >= links_.size() || !links_[r].key) return;
  Link& l = links_[r];
  Slot* s = Find(l.key);
  if (l.prev == kNone) s->head = l.next;
  else links_[l.prev].next = l.next;
  if (l.next == kNone) s->tail = l.prev;
  else links_[l.next].prev = l.prev;
  if (s->head == kNone) Erase(s);
  l = Link{};
}

void TweenKeyIndex::Erase(Slot* s) {
  const size_t mask = slots_.size() - 1;
  size_t hole = size_t(s - slots_.data());
  for (size_t i = (hole + 1) & mask; slots_[i].key; i = (i + 1) & mask) {
    // The entry at i may fill the hole if its home is not in the open interval (hole, i].
    const size_t home = Home(slots_[i].key);
    // With 16 slots, hole 14 and i 1, homes 15, 0 and 1 stay put; an entry with home 13 moves, or
    // a lookup would stop at the hole and miss it.
    const bool homeAfterHole = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (homeAfterHole) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = Slot{};
}

void TweenKeyIndex::Collect(const void* key, std::vector<uint32_t>& out) const {
  const Slot* s = key ? Find(key) : nullptr;
  if (!s) return;
  for (uint32_t r = s->head; r != kNone; r = links_[r].next) out.push_back(r);
}

}  // namespace eng
