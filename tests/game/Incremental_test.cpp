#include <gtest/gtest.h>

#include <cstring>

#include "MoneyTestScene.h"
#include "engine/tween/TweenSystem.h"
#include "game/common/KiloFormat.h"
#include "game/combat/PlayerShootingController.h"

using namespace game;
using money_test::MoneyScene;

namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

struct Kind {
  const char* name;  // object under /Canvas/Buttons
  const char* key;
  bool capped;
};
const Kind kKinds[] = {{"Income", "incomeLevel", false},
                       {"Length", "lengthLevel", true},
                       {"Power", "powerLevel", true},
                       {"Width", "widthLevel", true}};

}  // namespace

struct UpgradeScene : MoneyScene {
  IncrementalButton& ButtonOf(const std::string& name) {
    return *Obj("/Canvas/Buttons/" + name).GetComponent<IncrementalButton>();
  }
  std::string LevelText(const std::string& name) { return Text("/Canvas/Buttons/" + name + "/Level"); }
  std::string CostText(const std::string& name) { return Text("/Canvas/Buttons/" + name + "/Cost"); }
  bool NotEnough(const std::string& name) { return Shown("/Canvas/Buttons/" + name + "/NotEnough"); }
};

TEST_F(UpgradeScene, PowerBoughtWithExactlyThePrice) {
  Start();
  money().EarnMoney(5, {0, 0, 0});
  EXPECT_FALSE(NotEnough("Power"));
  const int pulses = rec->haptics.Count(eng::HapticKind::MediumImpact);

  IncrementalPowerController::Instance->OnClick();
  EXPECT_EQ(money().totalMoney, 0);
  EXPECT_EQ(SaveSystem<float>::Load("totalMoney", -1), 0);
  EXPECT_EQ(LevelText("Power"), "2");
  EXPECT_EQ(CostText("Power"), "5.75");
  EXPECT_EQ(SaveSystem<int32_t>::Load("powerLevel", -1), 2);
  EXPECT_EQ(ClickSounds(), 1);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), pulses + 1);
  EXPECT_TRUE(NotEnough("Power"));
  EXPECT_EQ(PlayerShootingController::Instance->GetStartingPower(), 2);
}

TEST_F(UpgradeScene, APriceReadsAboveTheBalanceExactlyWhenTheCardCannotBuy) {
  // Level 4 costs 7.604375: with the balance a hair short the card reads 7.61 beside 7.6,
  // and once the balance pays it, 7.6 beside 7.61. Every card follows each change of balance.
  Start();
  for (const Kind& k : kKinds) ButtonOf(k.name).SetLevel(4, false);
  money().EarnMoney(7.6f, {0, 0, 0});
  EXPECT_EQ(Text("/Canvas/MoneyText"), "7.6$");
  for (const Kind& k : kKinds) EXPECT_EQ(CostText(k.name), "7.61") << k.name;
  money().EarnMoney(0.01f, {0, 0, 0});
  EXPECT_EQ(Text("/Canvas/MoneyText"), "7.61$");
  for (const Kind& k : kKinds) EXPECT_EQ(CostText(k.name), "7.6") << k.name;
}

TEST_F(UpgradeScene, PressWithoutEnoughMoneyDoesNothing) {
  Start();
  money().EarnMoney(4.5f, {0, 0, 0});
  const int pulses = rec->haptics.Count(eng::HapticKind::MediumImpact);
  for (const Kind& k : kKinds) ButtonOf(k.name).OnClick();
  for (const Kind& k : kKinds) {
    EXPECT_EQ(LevelText(k.name), "1") << k.name;
    EXPECT_EQ(SaveSystem<int32_t>::Load(k.key, -1), -1) << k.name;
    EXPECT_TRUE(NotEnough(k.name)) << k.name;
  }
  EXPECT_EQ(money().totalMoney, 4.5f);
  EXPECT_EQ(ClickSounds(), 0);
  EXPECT_EQ(rec->haptics.Count(eng::HapticKind::MediumImpact), pulses);
  EXPECT_EQ(PlayerShootingController::Instance->GetStartingPower(), 1);
}

TEST_F(UpgradeScene, PricesAfterPurchasesMatchSetLevelBitForBit) {
  Start();
  IncrementalButton& income = ButtonOf("Income");
  IncrementalButton& width = ButtonOf("Width");
  const float listed[] = {5, 5.75f, 6.6125f, 7.604375f, 8.745031f};
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    // In the rule's own order the listed prices come out exactly, but for 7.604375, whose
    // nearest float is one step below the computed one; cost * 1.15 would miss 6.6125 already.
    if (k < 5 && k != 3) {
      EXPECT_EQ(Bits(income.GetCurrentCost()), Bits(listed[k]));
    } else if (k == 3) {
      EXPECT_FLOAT_EQ(income.GetCurrentCost(), listed[k]);
    }
    width.SetLevel(k + 1, false);
    EXPECT_EQ(Bits(income.GetCurrentCost()), Bits(width.GetCurrentCost()));
    SetBalanceQuietly(1e6f);
    income.OnClick();
  }
  // No cap on income: the level keeps counting past 5.
  EXPECT_EQ(LevelText("Income"), "13");
  EXPECT_EQ(CostText("Income"), game::PriceText(income.GetCurrentCost(), money().totalMoney));
}

TEST_F(UpgradeScene, CappedButtonsReadMaxAtTheirLastLevel) {
  Start();
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    IncrementalButton& b = ButtonOf(k.name);
    SetBalanceQuietly(1e6f);
    b.SetLevel(4, false);
    EXPECT_EQ(LevelText(k.name), "4");
    EXPECT_EQ(CostText(k.name), "7.6");
    EXPECT_FALSE(NotEnough(k.name));
    b.SetLevel(5, false);
    EXPECT_EQ(LevelText(k.name), k.capped ? "MAX" : "5");
    // 8.746 with the balance well above it reads rounded down.
    EXPECT_EQ(CostText(k.name), k.capped ? "-" : "8.74");
    EXPECT_EQ(NotEnough(k.name), k.capped);  // whatever the balance
  }
}

TEST_F(UpgradeScene, SetLevelSavesOnlyWhenAsked) {
  Start();
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    IncrementalButton& b = ButtonOf(k.name);
    b.SetLevel(1, false);
    EXPECT_EQ(b.GetCurrentCost(), 5);
    EXPECT_EQ(SaveSystem<int32_t>::Load(k.key, -1), -1);
    b.SetLevel(3, true);
    EXPECT_FLOAT_EQ(b.GetCurrentCost(), 6.6125f);
    EXPECT_EQ(SaveSystem<int32_t>::Load(k.key, -1), 3);
  }
}

TEST_F(UpgradeScene, PurchasesAreRestoredOnTheNextStart) {
  Start();
  SetBalanceQuietly(1000);
  IncrementalIncomeController::Instance->OnClick();
  IncrementalIncomeController::Instance->OnClick();
  IncrementalLengthController::Instance->OnClick();
  IncrementalPowerController::Instance->OnClick();
  const float rate = money().playerIncomeRate;
  const float incomeCost = ButtonOf("Income").GetCurrentCost();
  const float balance = money().totalMoney;

  Start();
  EXPECT_EQ(Bits(money().playerIncomeRate), Bits(rate));
  EXPECT_FLOAT_EQ(money().playerIncomeRate, 1.3225f);
  EXPECT_EQ(LevelText("Income"), "3");
  EXPECT_EQ(Bits(ButtonOf("Income").GetCurrentCost()), Bits(incomeCost));
  EXPECT_EQ(LevelText("Length"), "2");
  EXPECT_EQ(LevelText("Power"), "2");
  EXPECT_EQ(CostText("Power"), "5.75");
  EXPECT_EQ(LevelText("Width"), "1");
  EXPECT_EQ(money().totalMoney, balance);
  // The buttons judged affordability against the loaded balance, not the empty one.
  for (const Kind& k : kKinds) EXPECT_FALSE(NotEnough(k.name)) << k.name;
}

TEST_F(UpgradeScene, EachPurchaseRefreshesTheButtonsOfItsRow) {
  // Marks made stale on purpose: all shown at a balance of 0, then the balance raised without
  // a refresh. The balance change of the purchase itself refreshes power and width, so the
  // rows show in the income and length marks.
  struct Case {
    const char* bought;
    bool incomeStale, lengthStale;
  };
  const Case cases[] = {
      {"Income", false, true}, {"Length", false, false}, {"Power", true, true}, {"Width", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bought);
    std::filesystem::remove_all(root / "data");
    std::filesystem::create_directories(root / "data");
    Start();
    for (const Kind& k : kKinds) ASSERT_TRUE(NotEnough(k.name));
    SetBalanceQuietly(100);
    ButtonOf(c.bought).OnClick();
    EXPECT_EQ(NotEnough("Income"), c.incomeStale);
    EXPECT_EQ(NotEnough("Length"), c.lengthStale);
    EXPECT_FALSE(NotEnough("Power"));
    EXPECT_FALSE(NotEnough("Width"));
  }
}

TEST_F(UpgradeScene, LengthJustWaitImageShowsAfterPurchaseUntilTheRunStarts) {
  Start();
  EXPECT_FALSE(Shown("/Canvas/Buttons/Length/JustWait"));
  SetBalanceQuietly(100);
  IncrementalLengthController::Instance->OnClick();
  EXPECT_TRUE(Shown("/Canvas/Buttons/Length/JustWait"));
  GameManager::StartToMove();
  EXPECT_FALSE(Shown("/Canvas/Buttons"));
  EXPECT_FALSE(Shown("/Canvas/Buttons/Length/JustWait"));
  ui().ResetUI();
  EXPECT_TRUE(Shown("/Canvas/Buttons"));
  EXPECT_FALSE(Shown("/Canvas/Buttons/Length/JustWait"));
}

TEST_F(UpgradeScene, ButtonsRefreshWhenTheyBecomeActive) {
  Start();
  GameManager::StartToMove();
  SetBalanceQuietly(100);
  ButtonOf("Income").SetLevel(2, false);  // hidden: texts change, marks are judged again on show
  ui().ResetUI();
  EXPECT_FALSE(NotEnough("Income"));
  EXPECT_FALSE(NotEnough("Length"));
  EXPECT_EQ(LevelText("Income"), "2");
}

TEST_F(UpgradeScene, ACardReadsAffordableShortOrComplete) {
  Start();
  IncrementalButton& power = ButtonOf("Power");
  auto priceColour = [&] { return Obj("/Canvas/Buttons/Power/Cost").GetComponent<eng::UIText>()->color; };
  EXPECT_EQ(power.GetLook(), IncrementalButton::Look::CannotAfford);
  const eng::Color shortColour = priceColour();
  money().EarnMoney(5, {0, 0, 0});
  EXPECT_EQ(power.GetLook(), IncrementalButton::Look::Affordable);
  EXPECT_NE(priceColour(), shortColour) << "the price changes colour when it can be paid";
  money().EarnMoney(500, {0, 0, 0});
  for (int i = 0; i < 4; ++i) power.OnClick();
  EXPECT_EQ(power.GetLook(), IncrementalButton::Look::Max) << "complete, whatever the balance";
  EXPECT_EQ(LevelText("Power"), "MAX");
  // Income has no cap: it never reads complete.
  IncrementalButton& income = ButtonOf("Income");
  for (int i = 0; i < 8; ++i) income.OnClick();
  EXPECT_EQ(income.GetLook(), IncrementalButton::Look::Affordable);
}

TEST_F(UpgradeScene, AFallingBalanceRecoloursEveryCardAndAStaleCardSaysNo) {
  Start();
  auto priceColour = [&](const char* card) {
    return Obj(std::string("/Canvas/Buttons/") + card + "/Cost").GetComponent<eng::UIText>()->color;
  };
  const eng::Color shortColour = priceColour("Income");
  SetBalanceQuietly(7);  // both income and power (5 each) can be paid
  ButtonOf("Income").CheckMoneyEnough();  // as when the card becomes active
  ASSERT_FALSE(NotEnough("Income"));
  ASSERT_NE(priceColour("Income"), shortColour);
  ButtonOf("Power").OnClick();  // 2 left: income can no longer be paid
  EXPECT_EQ(priceColour("Income"), shortColour) << "the income card still looks affordable";
  EXPECT_FALSE(NotEnough("Income")) << "its not-enough image waits for its own refresh";
  Step(0.2f);
  ButtonOf("Income").OnClick();  // the tap a player makes on it
  Step(0.2f);
  EXPECT_EQ(Sounds("deny"), 1) << "a tap on a card that cannot be paid is a silent nothing";
  EXPECT_EQ(money().totalMoney, 2);
  EXPECT_EQ(LevelText("Income"), "1");
}

TEST_F(UpgradeScene, APressOnALockedCardSaysNoAndBuysNothing) {
  Start();
  money().EarnMoney(3, {0, 0, 0});
  Step(0.2f);
  ButtonOf("Power").OnClickLocked();
  Step(0.2f);
  EXPECT_EQ(Sounds("deny"), 1);
  EXPECT_EQ(money().totalMoney, 3);
  EXPECT_EQ(LevelText("Power"), "1");
  // At the cap a press is not a refusal: the card is simply done.
  money().EarnMoney(500, {0, 0, 0});
  for (int i = 0; i < 4; ++i) ButtonOf("Power").OnClick();
  Step(0.2f);
  ButtonOf("Power").OnClickLocked();
  Step(0.2f);
  EXPECT_EQ(Sounds("deny"), 1);
}

// Presses in a row on a locked card (a script clicks a thousand times in one frame): one shake
// runs at a time, so each press costs the same however many came before, and the card comes
// back to where it stood.
TEST_F(UpgradeScene, PressesInARowOnALockedCardShakeItOnceAtATime) {
  Start();
  Step(0.2f);
  eng::Transform& card = Obj("/Canvas/Buttons/Power").transform();
  const eng::Vec3 home = card.localPosition();
  eng::TweenSystem& tweens = world->Get<eng::TweenSystem>();
  const int before = tweens.activeCount();
  for (int i = 0; i < 500; ++i) {
    ButtonOf("Power").OnClickLocked();
    if (i == 250) Step(0.05f);  // one press mid-shake
  }
  EXPECT_LE(tweens.activeCount(), before + 1);
  Step(0.5f);
  EXPECT_NEAR(card.localPosition().x, home.x, 1e-4f);
}

TEST_F(UpgradeScene, AComingSoonCardTakesNoMoneyWhateverTheBalance) {
  // The press straight on the card's handler, as a scene that binds it without a cover would.
  std::string scene = money_test::SceneJson();
  const std::string wait = R"("justWaitImgGO": "JustWait")";
  ASSERT_NE(scene.find(wait), std::string::npos);
  scene.replace(scene.find(wait), wait.size(), wait + R"(, "comingSoon": true)");
  world.reset();
  world = std::make_unique<eng::World>();
  ASSERT_GT(eng::LoadSceneText(*world, scene, "scene.json"), 0);
  world->Step(1.0f / 60);
  money().EarnMoney(500, {0, 0, 0});
  IncrementalButton& length = ButtonOf("Length");
  length.OnClick();
  length.OnClickLocked();
  EXPECT_EQ(money().totalMoney, 500);
  EXPECT_EQ(LevelText("Length"), "1");
  EXPECT_EQ(SaveSystem<int32_t>::Load("lengthLevel", -1), -1) << "no level saved";
  EXPECT_EQ(Sounds("click") + Sounds("deny"), 0);
  EXPECT_TRUE(Shown("/Canvas/Buttons/Length/JustWait"));
}

TEST_F(UpgradeScene, APurchaseCountsTheBalanceDown) {
  Start();
  money().EarnMoney(100, {0, 0, 0});
  ButtonOf("Power").OnClick();
  EXPECT_EQ(money().totalMoney, 95);
  Step(0.1f);
  const float shown = std::stof(Text("/Canvas/MoneyText"));
  EXPECT_GT(shown, 95);
  EXPECT_LT(shown, 100);
  Step(0.6f);
  EXPECT_EQ(Text("/Canvas/MoneyText"), "95$");
  // Money earned while it counts ends the count at the new balance.
  ButtonOf("Power").OnClick();
  money().EarnMoney(10, {0, 0, 0});
  Step(0.6f);
  EXPECT_EQ(Text("/Canvas/MoneyText"), game::KiloFormat(99.25f, game::MoneyRounding::Down) + "$");
}
