#!/usr/bin/env python3
# Reads what Samples/check-analytics.sh left in its work folder: the collector's record (one JSON line per
# request), the request count after each run (RUN.requests) and each run's log; the build folder gives
# orvel-sample-check, which hashes each body again for its block id. Prints every difference
# from what the analytics client must send and answer, and exits 1 when there is one.
# The texts are those of Scripts/Analytics/AnalyticsTexts.h.
import json
import re
import subprocess
import sys

work, build = sys.argv[1], sys.argv[2]
problems = []


def expect(condition, text):
    if not condition:
        problems.append(text)


records = [json.loads(line) for line in open(f"{work}/record.jsonl") if line.strip()]
runs = ["run1", "run2", "run3", "run4", "off"]
bounds, start = {}, 0
for run in runs:
    end = int(open(f"{work}/{run}.requests").read().strip() or 0)
    bounds[run] = records[start:end]
    start = end

guid = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")

# The configuration requests.
for run, conditional in (("run1", False), ("run2", True), ("run3", True)):
    gets = [r for r in bounds[run] if r["method"] == "GET"]
    expect(len(gets) == 1, f"{run}: expected one configuration GET, got {len(gets)}")
    for get in gets:
        headers = get["headers"]
        expect(get["path"] == "/config/p1/config.json", f"{run}: configuration path {get['path']}")
        expect(headers.get("x-analytics-platform") == "iPhone", f"{run}: platform header {headers}")
        expect(headers.get("x-analytics-sdk", "").startswith("orvel-analytics-"), f"{run}: SDK header {headers}")
        expect(guid.match(headers.get("x-analytics-user", "")), f"{run}: user header {headers}")
        expect((headers.get("If-None-Match") == '"c1"') == conditional, f"{run}: If-None-Match {headers}")
        expect(get["status"] == (304 if conditional else 200), f"{run}: answered {get['status']}")

# Every upload, and the events by session.
posts = [r for r in records if r["method"] == "POST"]
expect(posts, "no uploads")
users, sessions = set(), {}
for post in posts:
    body = json.loads(post["body"])
    with open(f"{work}/body", "w") as out:
        out.write(post["body"])
    block = subprocess.run([f"{build}/Samples/orvel-sample-check", "--spooky128", f"{work}/body"],
                           capture_output=True, text=True).stdout.strip()
    expect(post["headers"].get("data_block_id") == block, f"block id {post['headers'].get('data_block_id')} of {block}")
    expect(list(body) == ["header", "events"], f"body members {list(body)} of {post['body'][:400]}")
    header = body.get("header", {})
    expect(header.get("app") == "p1", f"header app {header}")
    expect("debug" not in header, f"a debug member in {header}")
    expect(header.get("session_id", 0) > 0, f"session id {header}")
    expect(header.get("platform") == "iPhone", f"header platform {header}")
    expect(header.get("sdk_version", "").startswith("orvel-analytics-"), f"header SDK {header}")
    users.add(header.get("user_id"))
    events = body.get("events", [])
    expect(1 <= len(events) <= 5, f"{len(events)} events in one request")
    for event in events:
        expect("type" in event and isinstance(event.get("t"), int), f"an event without type or time: {event}")
        if event.get("type") == "session_begin":
            expect(len(events) == 1, "a session begin shares its request")
        if event.get("type") == "running_time" and "taps" not in event and "other_interactions" not in event:
            expect(sorted(event) == ["duration", "t", "type"], f"running time {event}")
    sessions.setdefault(header.get("session_id"), []).extend(events)
expect(len(users) == 1 and guid.match(next(iter(users)) or ""), f"user ids {users}")
expect(len(sessions) == 2, f"expected two sessions, got {list(sessions)}")

ordered = sorted(sessions.values(), key=lambda events: min(e["t"] for e in events))
for name, events in zip(("first session", "second session"), ordered):
    def of(kind):
        return [e for e in events if e.get("type") == kind]
    expect(len(of("session_begin")) == 1, f"{name}: {len(of('session_begin'))} session begins")
    scenes = [e for e in of("custom") if e.get("name") == "scene_loaded"]
    expect(scenes, f"{name}: no scene event")
    for scene in scenes:
        params = scene.get("params", {})
        expect(params.get("scene_index") == 0 and params.get("scene_count", 0) >= 1 and params.get("scene_name"),
               f"{name}: scene event {scene}")
first = ordered[0]
profiles = [e for e in first if e.get("type") == "device_profile"]
expect(len(profiles) == 1, f"first session: {len(profiles)} device profiles")
for profile in profiles:
    changed = profile.get("changed", [])
    expect(changed[:3] == ["app_version", "os", "sdk_version"] and changed[3:] in ([], ["debug_build"]),
           f"changed keys {changed}")
amounts = sorted(e["amount_seq"] for e in first if e.get("type") == "amount")
expect(amounts == [1, 2], f"amount sequence numbers {amounts}")
expect(all(e.get("unit") == "EUR" and e.get("amount") == 0.99 for e in first if e.get("type") == "amount"),
       "amount values")
users_sent = [e for e in first if e.get("type") == "user_attributes"]
expect(sorted(tuple(sorted(e.keys() - {"type", "t"})) for e in users_sent) ==
       [("user_choice",), ("user_number",), ("user_text",)], f"user values sent {users_sent}")
expect(any(e.get("user_choice") == "third" for e in users_sent), "the choice text")
named = [e for e in first if e.get("type") == "custom" and e.get("name") == "probe_event"]
expect(len(named) == 100, f"{len(named)} named events in the first session")

# The probe's outcomes.
outcomes = {
    "run1": ["eleven 3", "long 4", "vector 6", "named 100 then 5", "text 0", "text again 0", "choice 0",
             "number 0", "amount 0", "amount no unit 6"],
    "run2": ["named 0 then 5", "text 0", "amount 0"],
    "off": ["eleven 1", "long 1", "vector 1", "named 0 then 1", "text 1", "choice 1", "number 1", "amount 1",
            "amount no unit 1"],
}
for run, lines in outcomes.items():
    log = open(f"{work}/{run}.log").read()
    for line in lines:
        expect(f"analytics: {line}\n" in log, f"{run}: no \"analytics: {line}\" in the log")
expect(not bounds["off"], f"the build with analytics off sent {bounds['off']}")

for problem in problems:
    print("check-analytics:", problem)
sys.exit(1 if problems else 0)
