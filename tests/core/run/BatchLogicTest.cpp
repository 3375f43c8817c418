#include "run/BatchLogic.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

StepSnapshot snap(std::optional<QString> etat, std::optional<QString> step,
                  std::optional<int> pos = std::nullopt) {
    StepSnapshot s;
    s.etat = std::move(etat);
    s.numEtape = std::move(step);
    s.mencoderPos = pos;
    return s;
}

BatchState running() {
    BatchState s;
    beginBatch(s);
    s.stopper = false;
    s.fichier = "clip_Vorlin.avi";
    return s;
}

} // namespace

TEST(BatchLogic, GaugeFollowsStateThenEncoderPosition) {
    BatchState s = running();
    TickEnv env;
    env.taskListEmpty = true;
    // Etat 0 -> 40 with the encoder at 50%: the step just started, the gauge shows 0.
    auto r = batchTick(s, snap("40", "1", 5000), env);
    EXPECT_EQ(s.gauge, 0);
    EXPECT_EQ(s.vieux, 0);
    EXPECT_EQ(s.jeune, 40);
    EXPECT_TRUE(s.mettreEnIdle);
    EXPECT_TRUE(r.rearm);
    // The next tick, same values: 40 * 50% = 20.
    batchTick(s, snap("40", "1", 5000), env);
    EXPECT_EQ(s.gauge, 20);

    // Vieux 40, Jeune 100, position 2500 -> 5500 hundredths, gauge 55.
    batchTick(s, snap("100", "1", 0), env);
    EXPECT_EQ(s.vieux, 40);
    batchTick(s, snap("100", "1", 2500), env);
    EXPECT_EQ(s.progresTotale, 5500);
    EXPECT_EQ(s.gauge, 55);
    EXPECT_EQ(s.caption, "55% - Encoding in progress - clip_Vorlin.avi");
    EXPECT_EQ(s.panels[3], "Total : 55%");

    // A position past 100% counts as 100%.
    batchTick(s, snap("100", "1", 12000), env);
    EXPECT_EQ(s.progress, 10000);
    EXPECT_EQ(s.gauge, 100);
}

TEST(BatchLogic, IntervalsFollowTheGauge) {
    const std::tuple<int, int, int> cases[] = {{0, 200, 3600},  {1, 360, 3600}, {3, 360, 3600},
                                               {4, 600, 400},   {8, 600, 400},  {9, 1000, 400},
                                               {20, 1000, 400}, {21, 1600, 600}};
    for (auto [gauge, t1, t3] : cases) {
        BatchState s = running();
        s.gauge = gauge;
        batchTick(s, {}, {});
        EXPECT_EQ(s.timer1Interval, t1) << gauge;
        EXPECT_EQ(s.timer3Interval, t3) << gauge;
    }
}

TEST(BatchLogic, StepCaptionAndEncoderPanels) {
    BatchState s = running();
    TickEnv env;
    StepSnapshot sn = snap("100", "1", 1234);
    sn.etapeEnCours = "Encoding streams";
    sn.mencoderSpeed = 312;
    sn.mencoderSize = 4;
    env.taskListEmpty = false; // more tasks follow: no size estimate
    auto r = batchTick(s, sn, env);
    EXPECT_TRUE(r.deleteEtapeEnCours);
    EXPECT_EQ(s.label2Caption, "Currently encoding : clip_Vorlin.avi");
    EXPECT_EQ(s.label2Hint, "Currently encoding :clip_Vorlin.avi");
    EXPECT_EQ(s.panels[1], "Speed: 312 fps");
    EXPECT_TRUE(s.panels[2].isEmpty());
    sn.etapeEnCours.reset();
    batchTick(s, sn, env);
    EXPECT_EQ(s.panels[0], "Encoding streams (12.34%)");

    env.taskListEmpty = true;
    batchTick(s, sn, env);
    EXPECT_EQ(s.panels[2], "Estimated filesize: 4 Mo");
    env.modeDVD = true;
    s.panels[2].clear();
    batchTick(s, sn, env);
    EXPECT_TRUE(s.panels[2].isEmpty());
}

TEST(BatchLogic, StepFiveStartsNextTaskOrEndsTheBatch) {
    TickEnv more;
    more.taskListEmpty = false;
    BatchState s = running();
    batchTick(s, snap("50", "1"), more);
    auto r = batchTick(s, snap("50", "5"), more);
    EXPECT_EQ(r.action, TickAction::StartNextTask);
    EXPECT_TRUE(r.deleteEtatNumEtape);
    EXPECT_EQ(s.modeogg, 0);
    EXPECT_TRUE(r.rearm);

    TickEnv last;
    last.taskListEmpty = true;
    batchTick(s, snap("100", "1"), last);
    s.stopAvantLaFin = true;
    r = batchTick(s, snap("100", "5"), last);
    EXPECT_EQ(r.action, TickAction::Finished);
    EXPECT_TRUE(r.deleteEtatNumEtape && r.deleteResumeFile && r.stopTimers);
    EXPECT_FALSE(r.rearm);
    EXPECT_TRUE(s.stopper);
    EXPECT_FALSE(s.stopAvantLaFin);
    EXPECT_EQ(s.gauge, 0);

    // With power-off asked for, the tick carries on (and keeps polling if it fails).
    BatchState p = running();
    last.shutdownChecked = true;
    batchTick(p, snap("100", "1"), last);
    r = batchTick(p, snap("100", "5"), last);
    EXPECT_EQ(r.action, TickAction::PowerOff);
    EXPECT_TRUE(r.rearm);
}

TEST(BatchLogic, GarbageInTheStoreKeepsPolling) {
    BatchState s = running();
    batchTick(s, snap("30", "1"), {});
    auto r = batchTick(s, snap("abc", "x"), {});
    EXPECT_EQ(s.jeune, 30);
    EXPECT_EQ(s.modeogg, 1);
    EXPECT_TRUE(r.rearm);
    // Values above 100 are reset before use.
    s.jeune = 150;
    batchTick(s, {}, {});
    EXPECT_EQ(s.jeune, 0);
}

TEST(BatchLogic, RemainingTime) {
    ProgressTexts t;
    BatchState s;
    s.gauge = 0;
    remainingTimeTick(s, 100, t);
    EXPECT_TRUE(s.label3.isEmpty());
    // 50% after 10 s: 10 s left, shown in seconds.
    s.gauge = 50;
    remainingTimeTick(s, 10, t);
    EXPECT_EQ(s.tempsRestant, 10);
    EXPECT_EQ(s.label3, "Estimated time remaining --> 10 s");
    // 60 s stays in seconds, 61 s is hours and minutes.
    s.gauge = 50;
    remainingTimeTick(s, 60, t); // E > 36: (60 + 2*10) / 3 = 26
    EXPECT_EQ(s.tempsRestant, 26);
    s.tempsRestant = 60;
    s.gauge = 50;
    remainingTimeTick(s, 60, t); // (60 + 120) / 3 = 60
    EXPECT_EQ(s.label3, "Estimated time remaining --> 60 s");
    s.tempsRestant = 61;
    s.gauge = 50;
    remainingTimeTick(s, 61, t); // (61 + 122) / 3 = 61
    EXPECT_EQ(s.label3, "Estimated time remaining --> 0 h 1 m");
    // Between 12 and 36 s the new estimate is averaged with the old one.
    s.tempsRestant = 100;
    s.gauge = 25;
    remainingTimeTick(s, 20, t); // R = 60 -> (60 + 100) / 2
    EXPECT_EQ(s.tempsRestant, 80);
}

// A language's own patterns are used whole, so that its word order and units stand: no
// English unit or arrow is glued around them.
TEST(BatchLogic, TextsFromWholeLanguagePatterns) {
    ProgressTexts t;
    t.remainingHours =
        QString::fromUtf8("\xd7\xa0\xd7\xa9\xd7\x90\xd7\xa8: %1 \xd7\xa9' %2 \xd7\x93'");
    t.remainingSeconds = "Restzeit: %1 Sek.";
    t.total = "Toplam: %%1";
    t.megabytes = QString::fromUtf8("\xd0\x9c\xd0\x91");
    t.stepNames.insert("Encoding PASS 2", "Kodieren, Durchgang 2");
    BatchState s;
    s.gauge = 50;
    remainingTimeTick(s, 10, t);
    EXPECT_EQ(s.label3, "Restzeit: 10 Sek.");
    s.tempsRestant = 3700;
    s.gauge = 50;
    remainingTimeTick(s, 3700, t);
    EXPECT_EQ(s.label3,
              QString::fromUtf8("\xd7\xa0\xd7\xa9\xd7\x90\xd7\xa8: 1 \xd7\xa9' 1 \xd7\x93'"));

    BatchState b;
    StepSnapshot sn;
    sn.etapeEnCours = "Encoding PASS 2";
    sn.mencoderSize = 7;
    TickEnv env;
    env.texts = t;
    env.taskListEmpty = true;
    batchTick(b, sn, env);
    EXPECT_EQ(b.panels[0], "Kodieren, Durchgang 2 (0.00%)");
    EXPECT_EQ(b.panels[2], QString::fromUtf8("Estimated filesize: 7 \xd0\x9c\xd0\x91"));
    EXPECT_EQ(b.panels[3], "Toplam: %0");
    // A step the language does not name shows as the script wrote it.
    sn.etapeEnCours = "Encoding streams";
    batchTick(b, sn, env);
    EXPECT_EQ(b.panels[0], "Encoding streams (0.00%)");
}

TEST(BatchLogic, TipNeverExceeds62Characters) {
    ProgressTexts t;
    EXPECT_EQ(tipText("Currently encoding : a.avi", 12, t), "Currently encoding : a.avi --> 12%");
    const QString longName = "Currently encoding : " + QString(40, 'x') + ".avi";
    EXPECT_EQ(tipText(longName, 12, t), "Encoding in progress  |  12%");
    t.encodingInProgress = QString(60, 'y');
    EXPECT_EQ(tipText(longName, 100, t), "Velmora Dazivedi  |  100%");
}

TEST(BatchLogic, PriorityEntriesMeanWhatTheySay) {
    // Normal is the user's own value, whatever it is; the others go below it, within range.
    struct Case {
        int index, base, nice;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, -5}, Case{2, 0, -10}, Case{0, 7, 7},
                          Case{1, 7, 2}, Case{2, 7, -3}, Case{2, -15, -20}, Case{9, 3, 3}})
        EXPECT_EQ(niceForPriorityIndex(c.index, c.base), c.nice) << c.index << " " << c.base;
}

TEST(BatchLogic, ARefusedPriorityFallsBackToTheNearestAllowed) {
    // The system takes nothing below `floor`, as for an ordinary user.
    struct Case {
        int floor, wanted, base, set;
    };
    for (const Case& c : {Case{-20, -10, 0, -10}, Case{0, -10, 0, 0}, Case{-3, -10, 0, -3},
                          Case{4, -1, 4, 4}, Case{5, 0, 4, 5}}) {
        std::vector<int> tried;
        const int set = setNiceAsAllowed(
            [&](int n) {
                tried.push_back(n);
                return n >= c.floor;
            },
            c.wanted, c.base);
        EXPECT_EQ(set, c.set) << c.floor << " " << c.wanted;
        EXPECT_EQ(tried.front(), c.wanted);
        EXPECT_LE(tried.back(), c.base); // never lower than the user's own value
    }
}
