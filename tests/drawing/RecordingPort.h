// A port that draws nothing and records every call, for the tests of the drawing device.
#pragma once

#include "platform/graphics/Port.h"

#include <string>
#include <vector>

// One call as the port received it: its name and its numbers in order.
struct PortCall {
  std::string name;
  std::vector<double> values;
};

// Records the calls; strokes and fills also keep the path they consumed.
class RecordingPort : public platform::Port {
public:
  std::vector<PortCall> calls;
  // Every stroked path, as the list of its points (a move starts a new list).
  std::vector<std::vector<std::vector<double>>> strokes;
  std::vector<std::vector<std::vector<double>>> fills;

  // The calls of that name, in order.
  std::vector<PortCall> Named(const std::string& name) const
  {
    std::vector<PortCall> found;
    for (const PortCall& c : calls)
      if (c.name == name)
        found.push_back(c);
    return found;
  }
  void Clear()
  {
    calls.clear();
    strokes.clear();
    fills.clear();
  }

  // The coordinate limit the port reports: a screen's unless a test sets a printed page's.
  double limit = platform::kPortCoordinateLimit;

  int Width() const override { return 1000; }
  int Height() const override { return 1000; }
  double CoordinateLimit() const override { return limit; }
  void Save() override { Record("Save"); }
  void Restore() override { Record("Restore"); }
  void Translate(double dx, double dy) override { Record("Translate", {dx, dy}); }
  void Rotate(double radians) override { Record("Rotate", {radians}); }
  void Scale(double sx, double sy) override { Record("Scale", {sx, sy}); }
  void SetStrokeColor(platform::PackedColor color, double alpha) override
  {
    Record("SetStrokeColor", {double(color), alpha});
  }
  void SetFillColor(platform::PackedColor color, double alpha) override
  {
    Record("SetFillColor", {double(color), alpha});
  }
  void SetBackgroundColor(platform::PackedColor color) override { Record("SetBackgroundColor", {double(color)}); }
  void SetLineWidth(double width) override { Record("SetLineWidth", {width}); }
  void SetLineDash(double phase, std::span<const double> lengths) override
  {
    std::vector<double> values{phase};
    values.insert(values.end(), lengths.begin(), lengths.end());
    Record("SetLineDash", values);
  }
  void SetWriteMode(platform::WriteMode mode) override { Record("SetWriteMode", {double(int(mode))}); }
  void SetAntialiasing(bool on) override { Record("SetAntialiasing", {double(on)}); }
  void SetFillPattern(const platform::FillPattern& pattern) override
  {
    Record("SetFillPattern", std::vector<double>(pattern.begin(), pattern.end()));
  }
  void BeginPath() override
  {
    Record("BeginPath");
    path_.clear();
  }
  void MoveTo(double x, double y) override
  {
    Record("MoveTo", {x, y});
    path_.push_back({x, y});
  }
  void LineTo(double x, double y) override
  {
    Record("LineTo", {x, y});
    if (path_.empty())
      path_.push_back({});
    path_.back().insert(path_.back().end(), {x, y});
  }
  void AddArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise) override
  {
    Record("AddArc", {cx, cy, radius, startAngle, endAngle, double(clockwise)});
  }
  void ClosePath() override { Record("ClosePath"); }
  bool HasCurrentPoint() const override { return !path_.empty(); }
  void StrokePath() override
  {
    Record("StrokePath");
    strokes.push_back(path_);
    path_.clear();
  }
  void FillPath() override
  {
    Record("FillPath");
    fills.push_back(path_);
    path_.clear();
  }
  void ClipToPath() override { Record("ClipToPath"); }
  void ClipToRect(const platform::PortRect& r) override { Record("ClipToRect", {r.left, r.top, r.right, r.bottom}); }
  void FillRect(const platform::PortRect& r) override { Record("FillRect", {r.left, r.top, r.right, r.bottom}); }
  void EraseRect(const platform::PortRect& r) override { Record("EraseRect", {r.left, r.top, r.right, r.bottom}); }
  void ClearRect(const platform::PortRect& r) override { Record("ClearRect", {r.left, r.top, r.right, r.bottom}); }
  void DrawImage(const platform::OffscreenImage&, const platform::PortRect&) override { Record("DrawImage"); }
  void Flush() override { Record("Flush"); }
  void SetFlushHandler(std::function<void()>) override {}

private:
  void Record(const char* name, std::vector<double> values = {}) { calls.push_back({name, std::move(values)}); }

  std::vector<std::vector<double>> path_;
};
