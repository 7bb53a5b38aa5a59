// Drives a real quill-marke-server with the public @supabase/supabase-js client, as an outside
// app would: accounts and sessions, notes through the REST verbs and filters, the procedures,
// the voice-notes bucket, and the wall between two users. The steps run in order on one server.
// QUILL_TRACE_REQUESTS=1 prints every request the client sends, with the answer's status.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { after, before, describe, it } from "node:test";

import { createClient } from "@supabase/supabase-js";

import { startServer } from "./server.mjs";

const kPassword = "correct-horse-42";
const kAnaEmail = "ana@example.test";
const kBrunoEmail = "bruno@example.test";

// Every request the clients sent, as "METHOD /path?query" with the answer's status. Some
// answers never reach the caller (signOut() ignores a refused logout), so tests read them here.
const sent = [];

async function recordingFetch(input, init) {
  const response = await fetch(input, init);
  const url = new URL(input instanceof Request ? input.url : String(input));
  const request = `${init?.method ?? "GET"} ${readable(url.pathname + url.search)}`;
  sent.push({ request, status: response.status });
  if (process.env.QUILL_TRACE_REQUESTS) process.stderr.write(`${request} -> ${response.status}\n`);
  return response;
}

function readable(encoded) {
  try {
    return decodeURIComponent(encoded);
  } catch {
    return encoded;
  }
}

function lastStatusOf(requestStart) {
  return sent.findLast(({ request }) => request.startsWith(requestStart))?.status;
}

function newClient(server) {
  return createClient(server.url, server.anonKey, {
    auth: { persistSession: false, autoRefreshToken: false },
    global: { fetch: recordingFetch },
  });
}

// Unwraps a supabase-js answer, failing the test with the client's error when there is one.
function ok({ data, error }) {
  assert.equal(error, null, `unexpected error: ${JSON.stringify(error)}`);
  return data;
}

function titles(rows) {
  return rows.map((row) => row.title);
}

describe("supabase-js against quill-marke-server", () => {
  let server;
  let ana;
  let bruno;
  let anaId;
  const saved = {};

  before(async () => {
    server = await startServer();
    ana = newClient(server);
    bruno = newClient(server);
  });

  after(async () => {
    await server?.stop();
  });

  it("signs up, signs in with a password and reads the user back", async () => {
    const signUp = ok(await ana.auth.signUp({ email: kAnaEmail, password: kPassword }));
    assert.ok(signUp.session?.access_token, "auto-confirmed sign-up opens a session");
    assert.equal(signUp.user.email, kAnaEmail);
    anaId = signUp.user.id;

    const wrong = await ana.auth.signInWithPassword({ email: kAnaEmail, password: "not-her-password" });
    assert.equal(wrong.error?.status, 400);
    assert.equal(wrong.error?.code, "invalid_credentials");
    assert.equal(wrong.data.session, null);

    const signIn = ok(await ana.auth.signInWithPassword({ email: kAnaEmail, password: kPassword }));
    assert.equal(signIn.user.id, anaId);
    assert.equal(signIn.session.token_type, "bearer");
    const { user } = ok(await ana.auth.getUser());
    assert.equal(user.id, anaId);
    assert.equal(user.email, kAnaEmail);
    assert.equal(user.role, "authenticated");

    ok(await bruno.auth.signUp({ email: kBrunoEmail, password: kPassword }));
  });

  it("inserts notes one at a time and as an array", async () => {
    const courses = ok(
      await ana.from("notes").insert({ title: "Courses du samedi", content: "pain, lait", tags: ["maison"] }).select().single(),
    );
    assert.equal(courses.user_id, anaId, "the owner column is the caller");
    assert.deepEqual(courses.tags, ["maison"]);
    assert.match(courses.id, /^[0-9a-f-]{36}$/);
    saved.courses = courses;

    // Different keys per object: supabase-js sends ?columns= with their union.
    const batch = ok(
      await ana
        .from("notes")
        .insert([
          { title: "Plan de projet", content: "jalons", template_type: "projet" },
          { title: "Journal", content: "lundi" },
          { title: "Plan de vacances", content: "Bretagne", template_type: "voyage" },
        ])
        .select(),
    );
    assert.deepEqual(titles(batch), ["Plan de projet", "Journal", "Plan de vacances"]);
    const journal = batch[1];
    assert.equal(journal.template_type, null, "a key absent from this object is null");
    assert.deepEqual(journal.tags, [], "a column no object names keeps its default");
    Object.assign(saved, { projet: batch[0], journal, vacances: batch[2] });

    const minimal = await ana.from("notes").insert({ title: "Brouillon" });
    assert.equal(minimal.error, null);
    assert.equal(minimal.status, 201);
    assert.equal(minimal.data, null, "no representation without select()");
  });

  it("reads notes back with filters, order, ranges and single rows", async () => {
    const byTitle = ok(await ana.from("notes").select("id, content").eq("title", "Journal"));
    assert.deepEqual(byTitle, [{ id: saved.journal.id, content: "lundi" }]);

    const listed = ok(await ana.from("notes").select("title").in("title", ["Journal", "Courses du samedi", "Absente"]).order("title"));
    assert.deepEqual(titles(listed), ["Courses du samedi", "Journal"]);

    const plans = ok(await ana.from("notes").select("title").ilike("title", "%PLAN%").order("title"));
    assert.deepEqual(titles(plans), ["Plan de projet", "Plan de vacances"]);

    const either = ok(await ana.from("notes").select("title").or("template_type.eq.voyage,content.eq.lundi").order("title"));
    assert.deepEqual(titles(either), ["Journal", "Plan de vacances"]);

    const page = await ana.from("notes").select("title", { count: "exact" }).order("title", { ascending: false }).range(1, 2);
    assert.deepEqual(titles(ok(page)), ["Plan de projet", "Journal"]);
    assert.equal(page.count, 5);

    const one = ok(await ana.from("notes").select("title, content").eq("id", saved.vacances.id).single());
    assert.deepEqual(one, { title: "Plan de vacances", content: "Bretagne" });
    const many = await ana.from("notes").select().ilike("title", "plan%").single();
    assert.equal(many.error?.code, "PGRST116");
    assert.equal(many.status, 406);

    const none = await ana.from("notes").select().eq("title", "Absente").maybeSingle();
    assert.deepEqual([none.data, none.error], [null, null]);
    const found = ok(await ana.from("notes").select("title").eq("title", "Journal").maybeSingle());
    assert.equal(found.title, "Journal");
    const tooMany = await ana.from("notes").select().ilike("title", "plan%").maybeSingle();
    assert.equal(tooMany.error?.code, "PGRST116");

    const counted = await ana.from("notes").select("*", { count: "exact", head: true }).ilike("title", "plan%");
    assert.deepEqual([counted.error, counted.data, counted.count], [null, null, 2]);
  });

  it("upserts, updates and deletes notes", async () => {
    const merged = ok(
      await ana.from("notes").upsert({ id: saved.courses.id, title: "Courses de la semaine" }).select().single(),
    );
    assert.equal(merged.title, "Courses de la semaine");
    assert.equal(merged.content, "pain, lait", "columns the upsert does not name are kept");
    assert.deepEqual(merged.tags, ["maison"]);

    const inserted = ok(await ana.from("notes").upsert([{ title: "Idées", content: "livre" }]).select("title, user_id"));
    assert.deepEqual(inserted, [{ title: "Idées", user_id: anaId }]);

    const updated = ok(await ana.from("notes").update({ content: "mardi" }).eq("id", saved.journal.id).select("id, content"));
    assert.deepEqual(updated, [{ id: saved.journal.id, content: "mardi" }]);

    const deleted = ok(await ana.from("notes").delete().in("title", ["Brouillon", "Idées"]).select("title").order("title"));
    assert.deepEqual(titles(deleted), ["Brouillon", "Idées"]);

    const remaining = ok(await ana.from("notes").select("title").order("title"));
    assert.deepEqual(titles(remaining), ["Courses de la semaine", "Journal", "Plan de projet", "Plan de vacances"]);
  });

  it("counts template usage through increment_template_usage", async () => {
    const template = ok(await ana.from("project_templates").insert({ name: "Sprint", description: "deux semaines" }).select().single());
    assert.equal(template.usage_count, 0);
    saved.template = template;

    for (let i = 0; i < 2; i += 1) ok(await ana.rpc("increment_template_usage", { template_uuid: template.id }));
    const after = ok(await ana.from("project_templates").select("usage_count").eq("id", template.id).single());
    assert.equal(after.usage_count, 2);
  });

  it("keeps a user's rows, templates and files out of another user's reach", async () => {
    const brunoNote = ok(await bruno.from("notes").insert({ title: "Note de Bruno" }).select().single());
    assert.deepEqual(titles(ok(await bruno.from("notes").select("title"))), ["Note de Bruno"]);

    const seen = ok(await bruno.from("notes").select("id").eq("id", saved.journal.id));
    assert.deepEqual(seen, []);
    const changed = ok(await bruno.from("notes").update({ title: "pris" }).eq("id", saved.journal.id).select());
    assert.deepEqual(changed, []);
    const removed = ok(await bruno.from("notes").delete().eq("id", saved.journal.id).select());
    assert.deepEqual(removed, []);
    const forged = await bruno.from("notes").insert({ title: "au nom d'Ana", user_id: anaId });
    assert.equal(forged.error?.code, "42501");
    assert.equal(forged.status, 403);
    const stolen = await bruno.from("notes").upsert({ id: saved.journal.id, title: "pris" });
    assert.ok(stolen.error, "upserting onto another user's row is refused");

    const theirs = await bruno.rpc("increment_template_usage", { template_uuid: saved.template.id });
    assert.ok(theirs.error, "another user's private template is not found");

    const intruder = await bruno.storage.from("voice-notes").upload(`${anaId}/intrus.webm`, Buffer.from("x"), { contentType: "audio/webm" });
    assert.ok(intruder.error, "uploads stay under the caller's own id");

    const journal = ok(await ana.from("notes").select("title, content").eq("id", saved.journal.id).single());
    assert.deepEqual(journal, { title: "Journal", content: "mardi" });
    const template = ok(await ana.from("project_templates").select("usage_count").eq("id", saved.template.id).single());
    assert.equal(template.usage_count, 2);
    saved.bruno = brunoNote;
  });

  // Recordings are private: read with the owner's session, never by address alone.
  const ownerFetch = async (key, headers = {}) => {
    const { access_token: token } = (await ana.auth.getSession()).data.session;
    return fetch(`${server.url}/storage/v1/object/authenticated/voice-notes/${key}`,
      { headers: { apikey: server.anonKey, Authorization: `Bearer ${token}`, ...headers } });
  };

  it("uploads a voice note as bytes and reads it back with the owner's session only", async () => {
    const bucket = ana.storage.from("voice-notes");
    const key = `${anaId}/x.webm`;
    const bytes = Buffer.concat([Buffer.from([0x1a, 0x45, 0xdf, 0xa3]), randomBytes(2048)]);

    const uploaded = ok(await bucket.upload(key, bytes, { contentType: "audio/webm" }));
    assert.equal(uploaded.path, key);
    assert.equal(uploaded.fullPath, `voice-notes/${key}`);

    const { publicUrl } = bucket.getPublicUrl(key).data;
    const byAddress = await (await fetch(publicUrl)).json();
    assert.equal(byAddress.statusCode, "403", "no object is served by its address alone");
    const fetched = await ownerFetch(key);
    assert.equal(fetched.status, 200);
    assert.equal(fetched.headers.get("content-type"), "audio/webm");
    assert.deepEqual(Buffer.from(await fetched.arrayBuffer()), bytes);

    const duplicate = await bucket.upload(key, bytes, { contentType: "audio/webm" });
    assert.equal(duplicate.error?.statusCode, "409");

    const replacement = new Uint8Array(randomBytes(512));
    ok(await bucket.upload(key, replacement, { contentType: "audio/webm", upsert: true }));
    const downloaded = ok(await bucket.download(key));
    assert.deepEqual(new Uint8Array(await downloaded.arrayBuffer()), replacement);
  });

  it("uploads a Blob as multipart form data", async () => {
    const bucket = ana.storage.from("voice-notes");
    const key = `${anaId}/blob.webm`;
    const bytes = randomBytes(1024);
    ok(await bucket.upload(key, new Blob([bytes], { type: "audio/webm" })));
    const fetched = await ownerFetch(key);
    assert.equal(fetched.status, 200);
    assert.equal(fetched.headers.get("content-type"), "audio/webm");
    assert.deepEqual(Buffer.from(await fetched.arrayBuffer()), bytes);
  });

  it("reads a byte range of a voice note", async () => {
    const bucket = ana.storage.from("voice-notes");
    const key = `${anaId}/plage.webm`;
    const bytes = randomBytes(256);
    ok(await bucket.upload(key, bytes, { contentType: "audio/webm" }));
    const part = await ownerFetch(key, { Range: "bytes=10-19" });
    assert.equal(part.status, 206);
    assert.equal(part.headers.get("content-range"), "bytes 10-19/256");
    assert.deepEqual(Buffer.from(await part.arrayBuffer()), bytes.subarray(10, 20));
  });

  it("lists a user's voice notes and removes one", async () => {
    const bucket = ana.storage.from("voice-notes");
    const key = `${anaId}/liste.webm`;
    ok(await bucket.upload(key, randomBytes(64), { contentType: "audio/webm" }));

    const names = ok(await bucket.list(anaId)).map((entry) => entry.name);
    assert.ok(names.includes("liste.webm") && names.includes("x.webm"), JSON.stringify(names));
    const brunoSees = await bruno.storage.from("voice-notes").list(anaId);
    assert.deepEqual(brunoSees.data ?? [], [], "another user lists nothing under Ana's id");

    const removed = ok(await bucket.remove([key]));
    assert.deepEqual(removed.map((entry) => entry.name), [key]);
    const gone = await ownerFetch(key);
    assert.equal((await gone.json()).statusCode, "404");
    assert.ok(!ok(await bucket.list(anaId)).some((entry) => entry.name === "liste.webm"));
  });

  it("refreshes the session; a spent refresh token ends it", async () => {
    const first = (await ana.auth.getSession()).data.session;
    const { session } = ok(await ana.auth.refreshSession());
    // The access token may be byte-identical when issued within the same second; its expiry is not older.
    assert.ok(session.expires_at >= first.expires_at);
    assert.notEqual(session.refresh_token, first.refresh_token, "refresh tokens rotate");
    assert.equal(session.user.id, anaId);
    assert.equal(ok(await ana.auth.getUser()).user.id, anaId);

    // Someone replaying the old token: it is refused and the session it belonged to ends.
    const replay = await newClient(server).auth.refreshSession({ refresh_token: first.refresh_token });
    assert.equal(replay.error?.status, 400);
    const ended = await newClient(server).auth.getUser(session.access_token);
    assert.equal(ended.error?.name, "AuthSessionMissingError", "supabase-js's reading of session_not_found");
    assert.equal(lastStatusOf("GET /auth/v1/user"), 403);
  });

  it("signs out: the session ends and cannot be refreshed", async () => {
    const { session } = ok(await ana.auth.signInWithPassword({ email: kAnaEmail, password: kPassword }));
    ok(await ana.auth.signOut());
    assert.equal(lastStatusOf("POST /auth/v1/logout"), 204);
    assert.equal((await ana.auth.getSession()).data.session, null);

    const revoked = await newClient(server).auth.getUser(session.access_token);
    assert.equal(revoked.error?.name, "AuthSessionMissingError");
    assert.equal(lastStatusOf("GET /auth/v1/user"), 403);
    const stale = await newClient(server).auth.refreshSession({ refresh_token: session.refresh_token });
    assert.ok(stale.error, "the signed-out session cannot be refreshed");
  });

  it("deletes the account with delete_user_account, after which sign-in fails", async () => {
    const { session } = ok(await ana.auth.signInWithPassword({ email: kAnaEmail, password: kPassword }));
    saved.removedAccountToken = session.access_token;
    ok(await ana.rpc("delete_user_account"));

    const signIn = await newClient(server).auth.signInWithPassword({ email: kAnaEmail, password: kPassword });
    assert.equal(signIn.error?.code, "invalid_credentials");
    const brunos = ok(await bruno.from("notes").select("id"));
    assert.deepEqual(brunos, [{ id: saved.bruno.id }], "another account is untouched");
  });

  it("removes the deleted account's voice notes", async () => {
    const publicUrl = bruno.storage.from("voice-notes").getPublicUrl(`${anaId}/x.webm`).data.publicUrl;
    assert.equal((await fetch(publicUrl)).ok, false, "no file of a removed account stays readable");
  });

  it("refuses writes carrying a removed account's access token", async () => {
    const ghost = createClient(server.url, server.anonKey, { accessToken: async () => saved.removedAccountToken });
    const row = await ghost.from("notes").insert({ title: "fantôme" });
    assert.ok(row.error, "no row is owned by an account that is gone");
    const file = await ghost.storage.from("voice-notes").upload(`${anaId}/fantome.webm`, Buffer.from("x"), { contentType: "audio/webm" });
    assert.ok(file.error, "no file is stored for an account that is gone");
  });
});
