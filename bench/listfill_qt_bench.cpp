// Filling a sorted drop-down list with 10 000 pure components, with no display and in a real
// Qt combo box (offscreen), beside inserting the same entries into a plain sorted vector.

#include "intake/QtUi.h"
#include "intake/ScriptedUi.h"
#include "intake/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

namespace {

using namespace intake::ui;

constexpr int kEntries = 10000;

std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    unsigned seed = 12345;
    for (int i = 0; i < kEntries; ++i) {
        std::wstring name;
        for (int k = 0; k < 10; ++k) {
            seed = seed * 1103515245u + 12345u;
            name.push_back(static_cast<wchar_t>(L'A' + (seed >> 16) % 26));
        }
        names.push_back(name + L" " + std::to_wstring(i));
    }
    return names;
}

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return std::towlower(x) < std::towlower(y); });
}

void BM_RawSortedVector(benchmark::State& state) {
    const auto names = Names();
    for (auto _ : state) {
        std::vector<std::pair<std::wstring, int32_t>> list;
        for (int i = 0; i < kEntries; ++i) {
            const auto at = std::upper_bound(
                list.begin(), list.end(), names[static_cast<size_t>(i)],
                [](const std::wstring& t, const auto& e) { return LessIgnoringCase(t, e.first); });
            list.insert(at, {names[static_cast<size_t>(i)], i});
        }
        benchmark::DoNotOptimize(list.data());
    }
}

void Fill(benchmark::State& state) {
    const auto names = Names();
    for (auto _ : state) {
        CDialog form({0, L"List", {{1, ControlKind::DropList, L"Pure components :"}}});
        form.CreateFromTemplate();
        CComboBox* list = form.GetComboBox(1);
        for (int i = 0; i < kEntries; ++i) {
            list->AddEntry(names[static_cast<size_t>(i)], i);
        }
        benchmark::DoNotOptimize(list->GetCount());
        form.DestroyWindow();
    }
}

void BM_FillScripted(benchmark::State& state) {
    CScriptedUi ui;
    Fill(state);
}

void BM_FillQt(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    CQtUi ui;
    Fill(state);
}

BENCHMARK(BM_RawSortedVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillScripted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillQt)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
