"""The figures, each kind drawn once from a made-up results table and checked from the Figure
object (never its pixels): one legend outside the panels, nothing cut or overprinted, shared y
ranges, whole-number ticks at the data, points under words, no point where nothing was
answered, a style of its own for each of many series, titles that name what is fixed."""

import os
import sys
import shutil
import tempfile
import unittest

import support  # noqa: F401  (puts experiments/ on the path)
import plots
import sweep

if plots.missing() is None:
    from matplotlib.backends.backend_agg import FigureCanvasAgg
    import figures

BASE = {"N": "10", "epsilon": "0.5", "noOfBucket": "4", "bucketSize": "100", "curBucketNo": "5",
        "expectedK": "3", "setting": ""}


def result(setting, repeats=1, dataset="tiny"):
    """A made-up setting's figures: a window of one bucket answers nothing."""
    config = dict(BASE, **dict(setting))
    buckets = int(config["noOfBucket"])
    n = int(config["N"])
    accuracy = [{"size": str(s), "answers": "0" if buckets == 1 else "4", "exact": "4",
                 "both": "0" if buckets == 1 else "3",
                 "precision": "" if buckets == 1 else "0.75",
                 "recall": "0" if buckets == 1 else "%.4f" % (1 / (buckets + s + n)),
                 "within_bounds": "0" if buckets == 1 else "4", "mean_width": "1.5",
                 "max_width": "2", "missed": "1", "missed_max_support": "3"} for s in (1, 2, 3)]
    times = [{"stream_cpu_per_bucket": 0.01 * buckets + r, "exact_cpu": 0.002 * n,
              "stream_user": 0.0, "stream_system": 0.0, "exact_user": 0.0, "exact_system": 0.0}
             for r in range(repeats)]
    return {"config": config, "repeats": repeats, "status": 0, "error": "", "times": times,
            "memory_usage": 100 * buckets, "accuracy": accuracy, "dataset": dataset,
            "run_dir": "runs/" + sweep.setting_label(setting)}


def grid(sweeps, repeats=1, datasets=None):
    """results.csv's header and rows of every setting of sweeps."""
    results = [result(s, repeats, (datasets or {}).get(dict(s).get("data"), "tiny"))
               for s in sweep.expand_grid(sweeps)]
    return sweep.csv_header(), sweep.csv_rows("tiny", results)


def track(settings, buckets=4):
    """results_track.csv's header and rows: a row per setting, bucket and size 1 .. 3; bucket 0
    answers nothing."""
    tracked = []
    for setting in settings:
        rows = [dict(zip(sweep.TRACK_COLUMNS, ["0"] * len(sweep.TRACK_COLUMNS)),
                     bucket=str(b), size=str(s), answers="0" if b == 0 else "4",
                     within_bounds="0" if b == 0 else "3", precision="" if b == 0 else "0.5",
                     recall="0" if b == 0 else "0.25", records=str(10 * b), bucket_cpu="0.001",
                     answer_cpu="0.002", exact_cpu="0.004")
                for b in range(buckets) for s in (1, 2, 3)]
        config = dict(BASE, **dict(setting))
        config["setting"] = "legacy" if dict(setting).get("setting") == "legacy" else ""
        tracked.append(sweep.TrackedSetting(setting, config, "tiny",
                                            "runs/%s/r1" % sweep.setting_label(setting), rows))
    return sweep.track_csv_header(), sweep.track_csv_rows(tracked)


def frame_of(header, rows):
    return plots.table(header, rows)


class FigureTest(unittest.TestCase):
    def setUp(self):
        if plots.missing():
            self.skipTest("no %s for %s (%s)" % (plots.missing(), sys.executable,
                                                  plots.INSTALL_HINT))

    def laid_out(self, figure):
        """Draws figure and checks its layout: the panels, the legend and the title each keep
        to their own place inside the figure. Returns the figure's legends."""
        canvas = FigureCanvasAgg(figure)
        canvas.draw()
        renderer = canvas.get_renderer()
        page = figure.bbox
        panels = [a.get_window_extent(renderer) for a in figure.axes]
        legends = [a.get_legend() for a in figure.axes if a.get_legend() is not None]
        others = [t.get_window_extent(renderer) for t in
                  [figure._suptitle, figure._supxlabel, figure._supylabel] if t is not None]
        others += [legend.get_window_extent(renderer) for legend in legends]
        for box in panels + others:
            self.assertTrue(page.x0 - 1 <= box.x0 and box.x1 <= page.x1 + 1
                            and page.y0 - 1 <= box.y0 and box.y1 <= page.y1 + 1, box)
        for box in others:
            for panel in panels:
                self.assertFalse(box.overlaps(panel), (box, panel))
        return legends

    def shared_limits(self, figure):
        self.assertEqual(len({a.get_ylim() for a in figure.axes}), 1)
        self.assertEqual(len({a.get_xlim() for a in figure.axes}), 1)

    def test_per_size_with_ten_series_a_gap_where_nothing_was_answered(self):
        header, rows = grid([("noOfBucket", ["1", "2", "3"]),
                             ("N", [str(n) for n in range(1, 11)])])
        figure = figures.per_size(frame_of(header, rows), "recall", "noOfBucket", ("N",))
        self.assertEqual(len(figure.axes), 3)
        self.assertEqual([a.get_title() for a in figure.axes], ["size 1", "size 2", "size 3"])
        legends = self.laid_out(figure)
        self.assertEqual(len(legends), 1)
        self.assertEqual([t.get_text() for t in legends[0].get_texts()],
                         ["N=%d" % n for n in range(1, 11)])
        self.shared_limits(figure)
        self.assertEqual(figure.axes[0].get_ylim(), (0.0, 1.05))
        self.assertEqual(list(figure.axes[0].get_xticks()), [1, 2, 3])
        self.assertLess(figure.axes[0].get_xlim()[0], 1)  # the gap at 1 shows
        for panel in figure.axes:
            lines = panel.get_lines()
            styles = {(ln.get_color(), ln.get_marker(), ln.get_linestyle()) for ln in lines}
            self.assertEqual(len(styles), 10)  # past eight colours, a marker and dash of its own
            for line in lines:
                ys = list(line.get_ydata())
                self.assertNotEqual(ys[0], ys[0])  # NaN: the window of one bucket answers nothing
                self.assertTrue(all(y == y for y in ys[1:]))
            notes = [t.get_text() for t in panel.texts]
            self.assertEqual(notes, ["no answers at noOfBucket=1"])
        title = figure._suptitle.get_text()
        self.assertEqual(title, "tiny: recall per size\n"
                         "epsilon=0.5, bucketSize=100, curBucketNo=5, expectedK=3, sound")

    def test_cpu_two_panels_share_their_range_with_bars_over_repeats(self):
        header, rows = grid([("N", ["5", "10"]), ("noOfBucket", ["2", "3"])], repeats=3)
        figure = figures.cpu(frame_of(header, rows), "N", ("noOfBucket",))
        self.assertEqual(len(figure.axes), 2)
        self.assertEqual(len(self.laid_out(figure)), 1)
        self.shared_limits(figure)
        self.assertEqual(len(figure.axes[0].containers), 2)  # error bars, one per series
        self.assertIn("median of 3 runs", figure._suptitle.get_text())
        self.assertEqual([t.get_text() for t in figure.axes[0].get_xticklabels()], ["5", "10"])

    def test_words_on_the_x_axis_are_points_and_a_data_sweep_names_no_file_in_its_title(self):
        names = {"/d/a.txt": "a", "/d/b.txt": "b"}
        header, rows = grid([("data", list(names)), ("setting", ["sound", "legacy"])],
                            datasets=names)
        frame = frame_of(header, rows)
        for figure in (figures.per_size(frame, "bounds_hold", "dataset", ("setting",)),
                       figures.memory(frame, "dataset", ("setting",))):
            self.laid_out(figure)
            for panel in figure.axes:
                self.assertEqual([t.get_text() for t in panel.get_xticklabels()], ["a", "b"])
                for line in panel.get_lines():
                    self.assertEqual(line.get_linestyle(), "None")
            title = figure._suptitle.get_text()
            self.assertFalse(title.startswith("a:") or "tiny" in title, title)
            self.assertNotIn("sound", title)  # swept, so not fixed
        # A series without one of the words (its setting failed) keeps its points under theirs.
        failed = (frame["dataset"] == "a") & (frame["setting"] == "legacy")
        figure = figures.memory(frame[~failed], "dataset", ("setting",))
        sound, legacy = figure.axes[0].get_lines()
        self.assertEqual([round(x) for x in sound.get_xdata()], [0, 1])
        self.assertEqual([round(x) for x in legacy.get_xdata()], [1])

    def test_memory_of_one_series_has_no_legend_and_no_title_on_request(self):
        header, rows = grid([("noOfBucket", ["2", "3", "5"])])
        figure = figures.memory(frame_of(header, rows), "noOfBucket", (), titled=False)
        self.assertEqual(self.laid_out(figure), [])
        self.assertIsNone(figure._suptitle)
        self.assertEqual(list(figure.axes[0].get_xticks()), [2, 3, 5])
        self.assertEqual(list(figure.axes[0].get_lines()[0].get_ydata()), [200, 300, 500])

    def test_track_kinds(self):
        header, rows = track([[("setting", "sound")], [("setting", "legacy")]])
        frame = frame_of(header, rows)
        drawn = {"per_size": figures.track_per_size(frame, "bounds_hold", ("setting",)),
                 "memory": figures.track_memory(frame, ("setting",)),
                 "cpu": figures.track_cpu(frame, ("setting",))}
        for kind, figure in drawn.items():
            legends = self.laid_out(figure)
            self.assertEqual([t.get_text() for t in legends[0].get_texts()], ["sound", "legacy"],
                             kind)
            self.shared_limits(figure)
            self.assertEqual(list(figure.axes[0].get_xticks()), [0, 1, 2, 3], kind)
            self.assertNotIn("sound", figure._suptitle.get_text())
        per_size = drawn["per_size"]
        self.assertEqual(len(per_size.axes), 3)
        self.assertEqual(per_size.axes[0].get_ylim(), (0.0, 1.05))
        line = per_size.axes[0].get_lines()[0]
        self.assertEqual(list(line.get_ydata())[1:], [0.75] * 3)
        self.assertNotEqual(line.get_ydata()[0], line.get_ydata()[0])  # bucket 0: no answers
        self.assertEqual(len(drawn["memory"].axes[0].get_lines()[0].get_xdata()), 4)


class SaveTest(unittest.TestCase):
    def setUp(self):
        if plots.missing():
            self.skipTest("no %s (%s)" % (plots.missing(), plots.INSTALL_HINT))
        self.out = tempfile.mkdtemp(prefix="varnel-plots-")
        self.addCleanup(shutil.rmtree, self.out)

    def test_every_kind_saved_as_png_svg_and_pdf(self):
        sweeps = [("noOfBucket", ["1", "2"]), ("setting", ["sound", "legacy"])]
        drawn = plots.plot_grid(self.out, *grid(sweeps), sweeps)
        drawn += plots.plot_track(self.out, *track(sweep.expand_grid(sweeps)), sweeps)
        names = ("precision", "recall", "bounds_hold", "bound_width", "cpu", "memory",
                 "track_precision", "track_recall", "track_bounds_hold", "track_memory",
                 "track_cpu")
        signatures = {"png": b"\x89PNG", "svg": b"<?xml", "pdf": b"%PDF-"}
        self.assertEqual(drawn, [os.path.join(self.out, "%s.%s" % (n, e)) for n in names
                                 for e in plots.FORMATS])
        for path in drawn:
            with open(path, "rb") as f:
                self.assertEqual(f.read(5)[:len(signatures[path[-3:]])], signatures[path[-3:]])
        self.assertEqual(sorted(os.listdir(self.out)), sorted(os.path.basename(p) for p in drawn))

    def test_a_grid_of_one_setting_is_a_table(self):
        drawn = plots.plot_grid(self.out, *grid([("N", ["10"])]), [("N", ["10"])])
        self.assertEqual(drawn, [os.path.join(self.out, "summary.tsv")])
        lines = support.read(drawn[0]).splitlines()
        self.assertEqual(lines[0].split("\t"), list(plots.SUMMARY))
        self.assertEqual(lines[1].split("\t")[:3], ["1", "0.75", "0.0667"])
        self.assertEqual(len(lines), 4)  # sizes 1 .. 3


if __name__ == "__main__":
    unittest.main()
