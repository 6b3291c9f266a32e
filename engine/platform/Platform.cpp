/*
 * Hands out the four platform services from slots held in the current runtime. A getter fills an
 * empty slot with a recording double, Install hands a slot a new owner's pointer, and
 * InstallRecorders puts new doubles in all four and returns references to them. Replacing a
 * service destroys the previous one, so references taken earlier then dangle.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Runtime.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/FileAnalytics.h"

namespace eng {

namespace {

// Installed services; each starts as its recording double.
template <class Interface, class Recorder>
struct Slot {
  std::unique_ptr<Interface> service;
  Interface& get() {
    // Also reached after set(nullptr): installing null only empties the slot, and the double is
    // made at the next call here.
    if (!service) service = std::make_unique<Recorder>();
    return *service;
  }
  void set(std::unique_ptr<Interface> s) { service = std::move(s); }
  Recorder& recorder() {
    auto r = std::make_unique<Recorder>();
    // Taken while the concrete type is still known, since the slot keeps only the interface
    // pointer. The slot owns the double, so the reference lasts until the next replacement.
    Recorder& ref = *r;
    service = std::move(r);
    return ref;
  }
};

// The four slots, kept by the runtime.
struct PlatformServices : RuntimePart {
  Slot<Analytics, RecordingAnalytics> analytics;
  Slot<PublisherAnalytics, RecordingPublisherAnalytics> publisher;
  Slot<Haptics, RecordingHaptics> haptics;
  Slot<UrlOpener, RecordingUrlOpener> url;
};

PlatformServices& Services() { return Runtime::Current().Get<PlatformServices>(); }
auto& AnalyticsSlot() { return Services().analytics; }
auto& PublisherSlot() { return Services().publisher; }
auto& HapticsSlot() { return Services().haptics; }
auto& UrlSlot() { return Services().url; }

}  // namespace

Analytics& Platform::analytics() { return AnalyticsSlot().get(); }
PublisherAnalytics& Platform::publisherAnalytics() { return PublisherSlot().get(); }
Haptics& Platform::haptics() { return HapticsSlot().get(); }
UrlOpener& Platform::urlOpener() { return UrlSlot().get(); }
const char* Platform::productName() { return ProductName(); }
const char* Platform::companyName() { return CompanyName(); }

void Platform::Install(std::unique_ptr<Analytics> s) { AnalyticsSlot().set(std::move(s)); }
void Platform::Install(std::unique_ptr<PublisherAnalytics> s) { PublisherSlot().set(std::move(s)); }
void Platform::Install(std::unique_ptr<Haptics> s) { HapticsSlot().set(std::move(s)); }
void Platform::Install(std::unique_ptr<UrlOpener> s) { UrlSlot().set(std::move(s)); }

PlatformRecorders Platform::InstallRecorders() {
  return {AnalyticsSlot().recorder(), PublisherSlot().recorder(), HapticsSlot().recorder(),
          UrlSlot().recorder()};
}

void Platform::InstallDesktop() {
  const std::string& dir = DataDirectory();
  // The interface each class derives from picks the Install overload, and so the slot.
  Install(std::make_unique<FileAnalytics>(dir));
  Install(std::make_unique<FilePublisherAnalytics>(dir));
  Install(std::make_unique<DesktopHaptics>());
  Install(std::make_unique<DesktopUrlOpener>());
}

}  // namespace eng
