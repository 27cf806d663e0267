// The standard serial channel on device "52", driven as running code drives it.
#include <string>

#include "tests/support/module_fixture.h"

namespace mavo::test {
namespace {

constexpr uint32_t SCON = 0x98, SBUF = 0x99, SADDR = 0xA9, SADEN = 0xB9, PCON = 0x87, TCON = 0x88, TMOD = 0x89,
                   TH1 = 0x8D, T2CON = 0xC8, RCAP2L = 0xCA, RCAP2H = 0xCB, IE = 0xA8;
constexpr uint8_t TI = 0x02, RI = 0x01, RB8 = 0x04;

class SerialChannelTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        ASSERT_TRUE(Start("-P52"));
        ASSERT_TRUE(HasVtr("SIN"));
    }
    // Timer 1 in mode 2 at TH1 = FDh, running.
    void Timer1Baud(uint8_t th1 = 0xFD) {
        WriteSfr(TMOD, 0x20);
        WriteSfr(TH1, th1);
        SetSfrBit(TCON, 6, true);
    }
    uint8_t Scon() { return PeekSfr(SCON); }
    // Cycles from now until TI rises, or -1 within `limit`.
    int64_t CyclesToTi(uint64_t limit = 100000) {
        for (uint64_t n = 0; n <= limit; ++n) {
            if (Scon() & TI) return int64_t(n);
            Advance(1);
        }
        return -1;
    }
    void Send(uint8_t value) { WriteSfr(SBUF, value); }
    uint32_t Sin() { return uint32_t(VtrRaw("SIN")); }
    uint32_t Sout() { return uint32_t(VtrRaw("SOUT")); }
};

TEST_F(SerialChannelTest, ModeOneFromTimerOneTakesTheFrameTime) {
    Timer1Baud();
    WriteSfr(SCON, 0x50);
    Send(0x41);
    EXPECT_EQ(CyclesToTi(), 960);
    EXPECT_EQ(Sout(), 0x41u);

    WriteSfr(PCON, 0x80);  // SMOD doubles the rate
    SetSfrBit(SCON, 1, false);
    Send(0x42);
    EXPECT_EQ(CyclesToTi(), 480);
    EXPECT_EQ(Sout(), 0x42u);
}

TEST_F(SerialChannelTest, TimeSwitchZeroCompletesOneCycleAfterTheWrite) {
    SetVtr("STIME", 0);
    WriteSfr(SCON, 0x40);  // mode 1 without any baud source
    Send(0x55);
    EXPECT_EQ(CyclesToTi(), 1);
    EXPECT_EQ(Sout(), 0x55u);
}

TEST_F(SerialChannelTest, NoBaudSourceNeverCompletes) {
    WriteSfr(SCON, 0x50);
    WriteSfr(TMOD, 0x20);
    WriteSfr(TH1, 0xFD);
    Send(0x41);  // TR1 = 0, Timer 0 not in mode 3
    EXPECT_EQ(CyclesToTi(5000), -1);
    SetSfrBit(TCON, 6, true);  // a later TR1 does not finish the pending character
    EXPECT_EQ(CyclesToTi(5000), -1);
    EXPECT_EQ(Sout(), 0u);
    Send(0x43);  // the next write is timed
    EXPECT_EQ(CyclesToTi(), 960);
    EXPECT_EQ(Sout(), 0x43u);

    WriteSfr(TMOD, 0x10);  // Timer 1 in mode 1 is no source
    SetSfrBit(SCON, 1, false);
    Send(0x44);
    EXPECT_EQ(CyclesToTi(5000), -1);
}

TEST_F(SerialChannelTest, TimerZeroInModeThreeKeepsTimerOneAsSource) {
    WriteSfr(TMOD, 0x23);
    WriteSfr(TH1, 0xFD);
    WriteSfr(SCON, 0x50);
    Send(0x41);
    EXPECT_EQ(CyclesToTi(), 960);
}

TEST_F(SerialChannelTest, TimerTwoSelectedByTclk) {
    WriteSfr(RCAP2L, 0xDC);
    WriteSfr(RCAP2H, 0xFF);
    WriteSfr(T2CON, 0x14);  // TCLK, TR2
    WriteSfr(SCON, 0x50);
    Send(0x41);
    EXPECT_EQ(CyclesToTi(), 936);

    SetSfrBit(SCON, 1, false);
    WriteSfr(T2CON, 0x16);  // C/T2: Timer 2 counts its pin, no baud source
    Send(0x42);
    EXPECT_EQ(CyclesToTi(5000), -1);
}

TEST_F(SerialChannelTest, SecondWriteRestartsTheFrameWithItsValue) {
    Timer1Baud();
    WriteSfr(SCON, 0x50);
    std::string sent;
    host().ExecuteCommand("ASSIGN WIN <SIN >SOUT", nullptr);
    Send(0x41);
    Advance(10);
    Send(0x42);
    EXPECT_EQ(CyclesToTi(), 960);
    EXPECT_EQ(host().TakeSerialOutput("WIN"), "B");
}

TEST_F(SerialChannelTest, NinthBitIsSampledAtTheWriteInModesTwoAndThree) {
    Timer1Baud();
    WriteSfr(SCON, 0xC8);  // mode 3, TB8
    Send(0x41);
    WriteSfr(SCON, 0xC0);  // TB8 cleared during the frame: the latched value keeps it
    EXPECT_EQ(CyclesToTi(), 3 * 352);
    EXPECT_EQ(Sout(), 0x141u);

    WriteSfr(SCON, 0x88);  // mode 2 fixed rate: 58 cycles
    Send(0x42);
    EXPECT_EQ(CyclesToTi(), 58);
    EXPECT_EQ(Sout(), 0x142u);

    WriteSfr(SCON, 0x48);  // mode 1 ignores TB8
    Send(0x43);
    EXPECT_EQ(CyclesToTi(), 960);
    EXPECT_EQ(Sout(), 0x43u);
}

TEST_F(SerialChannelTest, ReceiverReadyDisabledAndFull) {
    EXPECT_EQ(Sin(), 0u);  // the reset left REN clear: disabled, so nothing queued is lost
    WriteSfr(SCON, 0x50);
    EXPECT_EQ(Sin(), 0xFFFFu);
    WriteSfr(SCON, 0x40);  // REN = 0
    EXPECT_EQ(Sin(), 0u);
    SetVtr("SIN", 'x');  // dropped while disabled
    EXPECT_FALSE(Scon() & RI);

    WriteSfr(SCON, 0x50);
    EXPECT_EQ(Sin(), 0xFFFFu);
    SetVtr("SIN", 'a');
    EXPECT_EQ(Scon() & (RI | RB8), RI | RB8);  // mode 1: RB8 is the stop bit
    EXPECT_EQ(ReadSfr(SBUF), 'a');
    EXPECT_EQ(Sin(), uint32_t('a'));  // full: the character stays
    SetVtr("SIN", 'b');               // dropped while RI is set
    EXPECT_EQ(ReadSfr(SBUF), 'a');

    SetSfrBit(SCON, 0, false);  // CLR RI with REN set: ready again
    EXPECT_EQ(Sin(), 0xFFFFu);
    SetVtr("SIN", 'c');
    EXPECT_EQ(ReadSfr(SBUF), 'c');
}

TEST_F(SerialChannelTest, AddressRecognitionInModesTwoAndThree) {
    struct Case {
        uint8_t saddr, saden;
        uint32_t sin;
        bool accepted;
    };
    const Case cases[] = {
        {0x12, 0xFF, 0x112, true},   // given address
        {0x12, 0xFF, 0x113, false},  // other address
        {0x12, 0xFF, 0x1FF, true},   // broadcast: SADDR | SADEN = FFh
        {0x12, 0xFF, 0x012, false},  // data byte while SM2 waits for an address
        {0x12, 0x00, 0x1A5, true},   // SADEN 0: every address matches
        {0x12, 0x00, 0x0A5, false},
        {0x12, 0xF0, 0x11F, true},   // only the masked bits compare
        {0x12, 0xF0, 0x121, false},
        {0x12, 0xFF, 0x3412, true},  // above 1FFh: ninth bit 1, low byte the address
    };
    for (const Case& c : cases) {
        WriteSfr(SADDR, c.saddr);
        WriteSfr(SADEN, c.saden);
        WriteSfr(SCON, 0xF0);  // mode 3, SM2, REN
        SetVtr("SIN", c.sin);
        EXPECT_EQ((Scon() & RI) != 0, c.accepted) << std::hex << c.sin << " saden " << int(c.saden);
        if (c.accepted) {
            EXPECT_TRUE(Scon() & RB8);
            EXPECT_EQ(ReadSfr(SBUF), c.sin & 0xFF);
        } else {
            EXPECT_FALSE(Scon() & RB8) << "a refused frame leaves RB8 alone";
        }
    }
    // Without SM2 every frame is taken and RB8 is the ninth bit.
    WriteSfr(SCON, 0xD0);
    SetVtr("SIN", 0x013);
    EXPECT_EQ(Scon() & (RI | RB8), RI);
}

TEST_F(SerialChannelTest, ModeZeroReceiveCompletesWithoutInput) {
    WriteSfr(SCON, 0x50);
    SetVtr("SIN", 'q');
    EXPECT_EQ(ReadSfr(SBUF), 'q');
    WriteSfr(SCON, 0x10);  // mode 0, REN, RI cleared: the receive delay starts
    Advance(7);
    EXPECT_FALSE(Scon() & RI);
    Advance(1);
    EXPECT_TRUE(Scon() & RI);
    EXPECT_EQ(ReadSfr(SBUF), 'q');  // nothing was fed: the previous byte
    // Mode 0 transmit: 8 cycles.
    Send(0x33);
    EXPECT_EQ(CyclesToTi(), 8);
}

TEST_F(SerialChannelTest, FrameErrorBitSharesScon7UnderSmod0) {
    Timer1Baud();
    WriteSfr(PCON, 0x40);  // SMOD0
    WriteSfr(SCON, 0x80 | 0x50);
    EXPECT_EQ(Scon() & 0x80, 0x80);  // reads FE
    // SM0 stayed 0: a mode-1 frame.
    Send(0x41);
    EXPECT_EQ(CyclesToTi(), 960);
    WriteSfr(PCON, 0x00);  // SCON.7 shows SM0 again
    EXPECT_EQ(Scon() & 0x80, 0);
    EXPECT_EQ(Scon() & 0x50, 0x50);
    WriteSfr(PCON, 0x40);  // and FE once more
    EXPECT_EQ(Scon() & 0x80, 0x80);

    // SM0 written while SMOD0 is clear is kept while FE is shown.
    WriteSfr(PCON, 0x00);
    WriteSfr(SCON, 0xC0);  // mode 3
    WriteSfr(PCON, 0x40);
    SetSfrBit(SCON, 7, false);  // clears FE, not SM0
    Send(0x41);
    EXPECT_EQ(CyclesToTi(), 3 * 352);
}

TEST_F(SerialChannelTest, ResetStopsTheTransmitterAndClearsTheShadows) {
    Timer1Baud();
    WriteSfr(SCON, 0xC0);
    Send(0x41);
    Advance(100);
    host().ResetCpu();
    EXPECT_EQ(Scon(), 0);
    EXPECT_EQ(PeekSfr(PCON) & 0xC0, 0);
    Advance(5000);
    EXPECT_FALSE(Scon() & TI);
    EXPECT_EQ(Sout(), 0u);
    // Mode comes from the cleared SM0 shadow: mode 0 after SCON := 00h.
    Send(0x42);
    EXPECT_EQ(CyclesToTi(), 8);
}

TEST_F(SerialChannelTest, TransmitAndReceiveRequestTheSerialInterrupt) {
    WriteSfr(IE, 0x90);
    SetVtr("STIME", 0);
    WriteSfr(SCON, 0x50);
    Send(0x41);
    Advance(1);
    bool taken = false;
    InterruptCheck(&taken);
    EXPECT_TRUE(taken);
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x23u);
    EXPECT_TRUE(Scon() & TI) << "vectoring does not clear TI";
}

TEST_F(SerialChannelTest, HostFeedsQueuedInputWhenTheReceiverIsReady) {
    ASSERT_TRUE(host().ExecuteCommand("ASSIGN WIN <SIN >SOUT", nullptr));
    WriteSfr(SCON, 0x50);
    host().QueueSerialInput("WIN", "hi");
    Advance(1);
    EXPECT_EQ(ReadSfr(SBUF), 'h');
    EXPECT_EQ(host().SerialInputPending("WIN"), 1u);
    SetSfrBit(SCON, 0, false);
    Advance(1);
    EXPECT_EQ(ReadSfr(SBUF), 'i');
    EXPECT_EQ(host().SerialInputPending("WIN"), 0u);
}

TEST_F(SerialChannelTest, StartConnectsTheSerialWindow) {
    ASSERT_EQ(host().SerialChannels().size(), 1u);
    EXPECT_EQ(host().SerialChannels()[0].window, "WIN");
    EXPECT_EQ(host().SerialChannels()[0].input, FindVtr("SIN"));
    EXPECT_EQ(host().SerialChannels()[0].output, FindVtr("SOUT"));
    ASSERT_NE(FindSymbol("SCON"), nullptr);
    EXPECT_NE(FindSymbol("FE"), nullptr);
    EXPECT_NE(FindSymbol("SADEN"), nullptr);
    ASSERT_NE(FindWindow("&Serial"), nullptr);
}

// The 251S counts in states: the channel, Timer 1 and Timer 2 divisors are all 6 there.
class SerialDivisorTest : public SerialChannelTest {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        ASSERT_TRUE(Start("-P251S"));
    }
};

TEST_F(SerialDivisorTest, FrameTimesScaleWithTheCoreDivisors) {
    struct Case {
        const char* name;
        uint8_t scon, pcon, t2con;
        int64_t frame;
    };
    const Case cases[] = {
        {"mode 0: 8 x 6", 0x00, 0x00, 0x00, 48},
        {"mode 2: 6 x 704 / 12", 0x80, 0x00, 0x00, 352},
        {"mode 2 SMOD: 6 x 352 / 12", 0x80, 0x80, 0x00, 176},
        {"mode 1 Timer 1: 3 x 6 x 320", 0x40, 0x00, 0x00, 5760},
        {"mode 1 Timer 1 SMOD", 0x40, 0x80, 0x00, 2880},
        {"mode 3 Timer 1: 3 x 6 x 352", 0xC0, 0x00, 0x00, 6336},
        {"mode 1 Timer 2: 20 x (6 x 320 / 12)", 0x40, 0x00, 0x14, 3200},
    };
    Timer1Baud();
    WriteSfr(RCAP2L, 0xEC);
    WriteSfr(RCAP2H, 0xFF);
    for (const Case& c : cases) {
        WriteSfr(PCON, c.pcon);
        WriteSfr(T2CON, c.t2con);
        WriteSfr(SCON, c.scon);
        Send(0x5A);
        EXPECT_EQ(CyclesToTi(), c.frame) << c.name;
    }
}

}  // namespace
}  // namespace mavo::test
