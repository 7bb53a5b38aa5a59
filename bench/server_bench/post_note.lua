-- wrk script for the single-row insert: POST /rest/v1/notes with one small note per request.
-- The keys come from the environment that scripts/bench-server.sh sets (QUILL_BENCH_ANON_KEY,
-- QUILL_BENCH_TOKEN, QUILL_BENCH_USER_ID); the server gives each row its own id.
wrk.method = "POST"
wrk.path = "/rest/v1/notes"
wrk.headers["apikey"] = os.getenv("QUILL_BENCH_ANON_KEY")
wrk.headers["Authorization"] = "Bearer " .. os.getenv("QUILL_BENCH_TOKEN")
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Prefer"] = "return=minimal"
wrk.body = '{"user_id":"' .. os.getenv("QUILL_BENCH_USER_ID") ..
  '","title":"Réunion hebdomadaire","content":"Ordre du jour : budget, planning.","tags":[]}'
