// "Another device" of the same account, speaking to the backend directly over its public REST
// protocol (sign in with the password, then read and change rows), so a journey can change a
// record elsewhere while the browser's device is offline.
export async function signInElsewhere(backendUrl, anonKey, email, password) {
  const response = await fetch(backendUrl + "/auth/v1/token?grant_type=password", {
    method: "POST",
    headers: { apikey: anonKey, "Content-Type": "application/json" },
    body: JSON.stringify({ email, password }),
  });
  const body = await response.json();
  if (!response.ok) throw new Error("sign-in elsewhere failed: " + JSON.stringify(body));
  const headers = { apikey: anonKey, Authorization: "Bearer " + body.access_token, "Content-Type": "application/json" };
  const rest = async (method, pathAndQuery, payload) => {
    const answer = await fetch(backendUrl + "/rest/v1/" + pathAndQuery, {
      method,
      headers: { ...headers, Prefer: "return=representation" },
      body: payload === undefined ? undefined : JSON.stringify(payload),
    });
    const rows = await answer.json();
    if (!answer.ok) throw new Error(method + " " + pathAndQuery + " failed: " + JSON.stringify(rows));
    return rows;
  };
  return {
    userId: body.user?.id,
    notes: () => rest("GET", "notes?select=*&order=created_at.asc"),
    // Stores rows in `notes` in one request (a device that synchronises many notes at once).
    addNotes: (rows) => rest("POST", "notes", rows),
    // The same for any of the account's tables ("tasks", "boards", ...).
    addRows: (table, rows) => rest("POST", table, rows),
    // Edits a note as a device would: a new title, the version raised, the time now.
    editNote: async (note, title) =>
      (await rest("PATCH", "notes?id=eq." + note.id, {
        title, version: (note.version ?? 1) + 1, updated_at: new Date().toISOString(),
      }))[0],
  };
}
