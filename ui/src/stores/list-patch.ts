// Applies a "<area>.changed" patch to a mirrored list state: records replaced or added by id
// (soft-deleted ones hidden), removed ids dropped, `loading` and `error` when given, and the
// changed entries of keyed maps (null removes an entry). Pure; the given state is not changed.
import type { ListPatch, StoredRecord } from "./record-types";

export interface ListState {
  loading: boolean;
  error: string | null;
}

export function applyListPatch<R extends StoredRecord, S extends ListState>(
  state: S, patch: ListPatch<R>, listKey: string, mapKeys: readonly string[] = [],
): S {
  const current = state as unknown as Record<string, unknown>;
  const next: Record<string, unknown> = { ...current };
  if (patch.upsert?.length || patch.remove?.length) {
    const byId = new Map(((current[listKey] as R[]) ?? []).map((record) => [record.id, record] as const));
    for (const record of patch.upsert ?? []) upsertInto(byId, record);
    for (const id of patch.remove ?? []) byId.delete(id);
    next[listKey] = [...byId.values()];
  }
  if (patch.loading !== undefined) next.loading = patch.loading;
  if (patch.error !== undefined) next.error = patch.error;
  for (const key of mapKeys) {
    const changes = patch[key] as Record<string, string[] | null> | undefined;
    if (!changes) continue;
    const map = { ...((current[key] as Record<string, string[]>) ?? {}) };
    for (const [id, value] of Object.entries(changes)) {
      if (value === null) delete map[id];
      else map[id] = value;
    }
    next[key] = map;
  }
  return next as unknown as S;
}

function upsertInto<R extends StoredRecord>(byId: Map<string, R>, record: R): void {
  if (!record || typeof record.id !== "string") return;
  if (record.deleted_at) byId.delete(record.id);
  else byId.set(record.id, record);
}
